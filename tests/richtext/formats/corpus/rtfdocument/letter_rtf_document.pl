use strict; use warnings;
use RTF::Document;
my $rtf = new RTF::Document({doc_page_width => '21cm', doc_page_height => '29.7cm'});
my $arial = $rtf->add_font('Arial', {family => 'swiss', default => 1});
my $courier = $rtf->add_font('Courier New', {family => 'monospace', pitch => 'fixed'});
my $red = $rtf->add_color({red => 200});
my $blue = $rtf->add_color({blue => 160});
my $normal = $rtf->add_style('Normal', {font => $arial, font_size => '11pt'}, {type => 'paragraph', default => 1});
my $marked = $rtf->add_style('Markiert', {color_foreground => $red}, {type => 'character', additive => 1});
$rtf->add_text($rtf->root(),
    {bold => 1, font_size => '16pt'}, "Bestellung von Etiketten\n\n",
    {style_default => 'paragraph'},
    "Sehr geehrte Frau M\x{fc}ller,\n\n",
    "wir bestellen 500 Etiketten im Format ",
    [{font => $courier}, "L7160"],
    " zu je 0,12 \x{80} \x{96} bitte bis ",
    [{bold => 1, underline => 'continuous'}, "Freitag"],
    ".\n\n",
    "Die Farbe ist ",
    [{style => $marked}, "rot"],
    ", die Schrift ",
    [{italic => 1, color_foreground => $blue}, "blau und kursiv"],
    ". Gr\x{f6}\x{df}e und Form wie im M\x{e4}rz.\n\n",
    "Mit freundlichen Gr\x{fc}\x{df}en\n",
    "J\x{fc}rgen Wei\x{df}\n");
open my $file, '>:raw', $ARGV[0] or die;
print $file $rtf->rtf();
close $file;
