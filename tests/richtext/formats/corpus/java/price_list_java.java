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
        SimpleAttributeSet title = look("SansSerif", 16, true, false, false, null);
        SimpleAttributeSet plain = look("SansSerif", 12, false, false, false, null);
        SimpleAttributeSet offer = look("SansSerif", 12, true, true, false, new Color(200, 0, 0));
        add("Preisliste f\u00fcr Br\u00f6tchen und K\u00e4se\n", title);
        paragraph(StyleConstants.ALIGN_CENTER, 0, 0);
        add("Milch\t1,20 \u20ac\n", plain);
        add("Vollkornbrot\t3,40 \u20ac\n", plain);
        add("Gouda, 200 g\t2,99 \u20ac\n", plain);
        add("Angebot der Woche: ", plain);
        add("\u0141\u00f3d\u017a-Pierogi", offer);
        add(" nur heute\n", plain);
        add("Alle Preise inklusive Mehrwertsteuer.\n", look("Serif", 10, false, true, false, new Color(0, 0, 160)));
        paragraph(StyleConstants.ALIGN_RIGHT, 0, 12);
    }
}
