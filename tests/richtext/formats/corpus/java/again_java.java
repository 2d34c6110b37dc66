import javax.swing.text.DefaultStyledDocument;
import javax.swing.text.rtf.RTFEditorKit;
import java.io.FileInputStream;
import java.io.FileOutputStream;

// Reads an RTF file with Java's own RTF reader and writes the document again, as a Swing program that opens
// and saves it does.
class Again {
    public static void main(String[] args) throws Exception {
        RTFEditorKit kit = new RTFEditorKit();
        DefaultStyledDocument doc = new DefaultStyledDocument();
        try (FileInputStream in = new FileInputStream(args[0])) {
            kit.read(in, doc, 0);
        }
        try (FileOutputStream out = new FileOutputStream(args[1])) {
            kit.write(out, doc, 0, doc.getLength());
        }
    }
}
