use strict; use warnings; use utf8;
use RTF::Writer;
my $rtf = RTF::Writer->new_to_file($ARGV[0]);
$rtf->prolog('title' => "Etiketten", 'fonts' => ['Times New Roman', 'Arial'], 'colors' => [undef, [200, 0, 0]]);
$rtf->paragraph(\'\b\fs32', "Bestellung");
$rtf->paragraph("Sehr geehrte Frau Müller, wir bestellen 500 Etiketten zu 12,50 € — bitte bis Freitag.");
$rtf->paragraph(\'\i', "Größe: 70×37 mm, ", \'\cf1', "rot", " gedruckt.");
$rtf->paragraph(\'\f1', "Łódź, Ελλάδα, Москва");
$rtf->close;
