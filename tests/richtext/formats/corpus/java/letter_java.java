import javax.swing.text.*;
import javax.swing.text.rtf.RTFEditorKit;
import java.awt.Color;
import java.io.FileOutputStream;

// Builds a styled document run by run and writes it with Java's own RTF writer.
class Doc {
    static DefaultStyledDocument doc = new DefaultStyledDocument();

    static SimpleAttributeSet look(String family, int size, boolean bold, boolean italic, boolean underline, Color color) {
        SimpleAttributeSet a = new SimpleAttributeSet();
        StyleConstants.setFontFamily(a, family);
        StyleConstants.setFontSize(a, size);
        StyleConstants.setBold(a, bold);
        StyleConstants.setItalic(a, italic);
        StyleConstants.setUnderline(a, underline);
        if (color != null) StyleConstants.setForeground(a, color);
        return a;
    }

    static void add(String text, SimpleAttributeSet look) throws Exception {
        doc.insertString(doc.getLength(), text, look);
    }

    // The paragraph that holds the text's last character takes an alignment and indents (points).
    static void paragraph(int alignment, float left, float above) {
        SimpleAttributeSet p = new SimpleAttributeSet();
        StyleConstants.setAlignment(p, alignment);
        StyleConstants.setLeftIndent(p, left);
        StyleConstants.setSpaceAbove(p, above);
        doc.setParagraphAttributes(Math.max(0, doc.getLength() - 1), 1, p, false);
    }

    public static void main(String[] args) throws Exception {
        build();
        try (FileOutputStream out = new FileOutputStream(args[0])) {
            new RTFEditorKit().write(out, doc, 0, doc.getLength());
        }
    }

    static void build() throws Exception {
        SimpleAttributeSet plain = look("Serif", 12, false, false, false, null);
        SimpleAttributeSet code = look("Monospaced", 11, false, false, false, null);
        SimpleAttributeSet underlined = look("Serif", 12, false, false, true, null);
        add("Kroxa Etiketten GmbH\nHauptstra\u00dfe 12\n", plain);
        add("Sehr geehrte Frau Nowak,\n", plain);
        paragraph(StyleConstants.ALIGN_LEFT, 0, 18);
        add("wir danken f\u00fcr Ihre Bestellung ", plain);
        add("Nr. 4711", underlined);
        add(". Die Etiketten (Format ", plain);
        add("L7160", code);
        add(") werden am Montag versandt.\n", plain);
        add("Mit freundlichen Gr\u00fc\u00dfen\n", plain);
        paragraph(StyleConstants.ALIGN_JUSTIFIED, 36, 12);
        add("Anna M\u00fcller\n", look("Serif", 12, true, false, false, new Color(0, 96, 0)));
    }
}
