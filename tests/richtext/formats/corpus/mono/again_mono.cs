// Opens an RTF file in a RichTextBox and saves it again, as a program that edits RTF in one does.
using System;
using System.Windows.Forms;

class Again {
    [STAThread]
    static void Main(string[] args) {
        RichTextBox box = new RichTextBox();
        box.LoadFile(args[0], RichTextBoxStreamType.RichText);
        box.SaveFile(args[1], RichTextBoxStreamType.RichText);
    }
}
