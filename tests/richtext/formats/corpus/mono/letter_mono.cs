// Fills a RichTextBox as a user types and formats a letter in it, and saves it as RTF.
using System;
using System.Drawing;
using System.Windows.Forms;

class Letter {
    static RichTextBox box = new RichTextBox();

    static void Add(string text, Font font, Color color) {
        box.SelectionStart = box.TextLength;
        box.SelectionLength = 0;
        box.SelectionFont = font;
        box.SelectionColor = color;
        box.AppendText(text);
    }

    [STAThread]
    static void Main(string[] args) {
        Font plain = new Font("Arial", 11);
        Font bold = new Font("Arial", 11, FontStyle.Bold);
        Add("Kroxa Etiketten GmbH\n", new Font("Arial", 16, FontStyle.Bold), Color.DarkBlue);
        Add("Hauptstra\u00dfe 12, 50667 K\u00f6ln\n\n", new Font("Arial", 9), Color.Gray);
        Add("Sehr geehrte Frau M\u00fcller,\n\n", plain, Color.Black);
        Add("vielen Dank f\u00fcr Ihre Bestellung ", plain, Color.Black);
        Add("Nr. 4711", new Font("Arial", 11, FontStyle.Underline), Color.Black);
        Add(". Wir liefern ", plain, Color.Black);
        Add("500 Etiketten", bold, Color.Black);
        Add(" im Format ", plain, Color.Black);
        Add("L7160", new Font("Courier New", 10), Color.Black);
        Add(" am ", plain, Color.Black);
        Add("Montag", new Font("Arial", 11, FontStyle.Italic), Color.Red);
        Add(". Der alte Preis von ", plain, Color.Black);
        Add("14,90 EUR", new Font("Arial", 11, FontStyle.Strikeout), Color.Black);
        Add(" gilt nicht mehr.\n\n", plain, Color.Black);
        Add("Ihre Auswahl:\n", bold, Color.Black);
        Add("\t- Gr\u00f6\u00dfe 63,5 x 38,1 mm\n\t- wei\u00df, matt\n\t- Rolle zu 1000 St\u00fcck\n\n", plain, Color.Black);
        Add("Mit freundlichen Gr\u00fc\u00dfen\n", plain, Color.Black);
        Add("J\u00fcrgen Wei\u00df\n", new Font("Times New Roman", 12, FontStyle.Bold | FontStyle.Italic), Color.DarkGreen);
        box.SaveFile(args[0], RichTextBoxStreamType.RichText);
    }
}
