/* Writes a letter as a GNUstep program keeps its text: an attributed string, saved as RTF. */
#import <AppKit/AppKit.h>

static NSMutableAttributedString *letter;

static void add(NSString *text, NSFont *font, NSColor *color, int underline, int raised)
{
  NSMutableDictionary *look = [NSMutableDictionary dictionary];
  [look setObject: font forKey: NSFontAttributeName];
  [look setObject: color forKey: NSForegroundColorAttributeName];
  if (underline)
    [look setObject: [NSNumber numberWithInt: NSUnderlineStyleSingle] forKey: NSUnderlineStyleAttributeName];
  if (raised)
    [look setObject: [NSNumber numberWithInt: raised] forKey: NSSuperscriptAttributeName];
  [letter appendAttributedString: [[[NSAttributedString alloc] initWithString: text attributes: look] autorelease]];
}

/* The paragraph that ends the text so far takes an alignment and its indents (points). */
static void paragraph(NSUInteger from, NSTextAlignment alignment, float first, float left, float after)
{
  NSMutableParagraphStyle *style = [[[NSMutableParagraphStyle alloc] init] autorelease];
  [style setAlignment: alignment];
  [style setFirstLineHeadIndent: first];
  [style setHeadIndent: left];
  [style setParagraphSpacing: after];
  [letter addAttribute: NSParagraphStyleAttributeName value: style range: NSMakeRange(from, [letter length] - from)];
}

int main(int argc, const char *argv[])
{
  NSAutoreleasePool *pool = [NSAutoreleasePool new];
  [NSApplication sharedApplication];
  letter = [[NSMutableAttributedString alloc] init];
  NSFontManager *fonts = [NSFontManager sharedFontManager];
  NSFont *plain = [NSFont userFontOfSize: 12];
  NSFont *bold = [fonts convertFont: [NSFont userFontOfSize: 16] toHaveTrait: NSBoldFontMask];
  NSFont *italic = [fonts convertFont: plain toHaveTrait: NSItalicFontMask];
  NSFont *fixed = [NSFont userFixedPitchFontOfSize: 11];
  NSColor *black = [NSColor blackColor];
  NSUInteger at = 0;

  add(@"Kroxa Etiketten GmbH\n", bold, [NSColor colorWithCalibratedRed: 0 green: 0 blue: 0.5 alpha: 1], 0, 0);
  paragraph(at, NSCenterTextAlignment, 0, 0, 12); at = [letter length];
  add(@"K\u00f6ln, 15. M\u00e4rz 2024\n", plain, black, 0, 0);
  paragraph(at, NSRightTextAlignment, 0, 0, 12); at = [letter length];
  add(@"Sehr geehrte Frau M\u00fcller,\n", plain, black, 0, 0);
  add(@"wir danken f\u00fcr Ihre Bestellung ", plain, black, 0, 0);
  add(@"Nr. 4711", plain, black, 1, 0);
  add(@". Die Etiketten im Format ", plain, black, 0, 0);
  add(@"L7160", fixed, black, 0, 0);
  add(@" (63,5\u00d738,1 mm", plain, black, 0, 0);
  add(@"2", plain, black, 0, 1);
  add(@") werden am ", plain, black, 0, 0);
  add(@"Montag", italic, [NSColor redColor], 0, 0);
  add(@" versandt \u2014 der Preis betr\u00e4gt 0,12 \u20ac je Bogen.\n", plain, black, 0, 0);
  paragraph(at, NSJustifiedTextAlignment, 0, 0, 6); at = [letter length];
  add(@"Lieferadressen:\n", plain, black, 0, 0);
  add(@"\u0141\u00f3d\u017a, ul. Piotrkowska 12\n\u0391\u03b8\u03ae\u03bd\u03b1, \u039f\u03b4\u03cc\u03c2 \u0395\u03c1\u03bc\u03bf\u03cd 5\n"
      @"\u041c\u043e\u0441\u043a\u0432\u0430, \u0443\u043b\u0438\u0446\u0430 \u0410\u0440\u0431\u0430\u0442 7\n", plain, black, 0, 0);
  paragraph(at, NSLeftTextAlignment, 36, 36, 0); at = [letter length];
  add(@"Mit freundlichen Gr\u00fc\u00dfen\n", plain, black, 0, 0);
  add(@"J\u00fcrgen Wei\u00df", [fonts convertFont: plain toHaveTrait: NSBoldFontMask], black, 0, 0);
  paragraph(at, NSLeftTextAlignment, 0, 0, 0);

  NSData *rtf = [letter RTFFromRange: NSMakeRange(0, [letter length]) documentAttributes: [NSDictionary dictionary]];
  [rtf writeToFile: [NSString stringWithUTF8String: argv[1]] atomically: NO];
  [pool release];
  return 0;
}
