/* Fills a rich edit control as a user types and formats in WordPad and writes it as RTF (EM_STREAMOUT). */
#include <windows.h>
#include <richedit.h>
#include <stdio.h>
#include <string.h>

/* Composes a German business letter in an invisible rich edit window and saves it to the file
   named on the command line. wmain creates the window and stores it here, build appends the letter
   through paragraph and text, and EM_STREAMOUT then passes the RTF to written in chunks. The
   helpers send to this handle without checking it, so it must be set before build runs. Text goes
   in at the caret, so the order of calls in build is the order of the letter. */
static HWND edit;

enum { BOLD = 1, ITALIC = 2, UNDERLINE = 4, STRIKE = 8, SUPER = 16, SUB = 32, UNDERLINE_DOUBLE = 64,
       UNDERLINE_WAVE = 128, UNDERLINE_DOTTED = 256, SMALLCAPS = 512, HIDDEN = 1024 };

/* No RGB() result equals this, as RGB leaves the top byte 0. Only the background of text is
   compared with it. */
#define AUTO ((COLORREF)-1)

/* Types the text at the end with a character look: font and its script (charset), size in points, colours. */
static void text(const wchar_t *t, int look, const wchar_t *face, BYTE charset, int points, COLORREF color,
                 COLORREF background) {
    CHARFORMAT2W cf;
    memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    /* An effect named in the mask but missing from dwEffects is switched off, so a run after a
       bold one does not stay bold. */
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_UNDERLINETYPE | CFM_STRIKEOUT | CFM_SUPERSCRIPT |
                CFM_SUBSCRIPT | CFM_SMALLCAPS | CFM_HIDDEN | CFM_FACE | CFM_CHARSET | CFM_SIZE | CFM_COLOR |
                CFM_BACKCOLOR;
    cf.dwEffects = (look & BOLD ? CFE_BOLD : 0) | (look & ITALIC ? CFE_ITALIC : 0) |
                   (look & (UNDERLINE | UNDERLINE_DOUBLE | UNDERLINE_WAVE | UNDERLINE_DOTTED) ? CFE_UNDERLINE : 0) |
                   (look & STRIKE ? CFE_STRIKEOUT : 0) | (look & SUPER ? CFE_SUPERSCRIPT : 0) |
                   (look & SUB ? CFE_SUBSCRIPT : 0) | (look & SMALLCAPS ? CFE_SMALLCAPS : 0) |
                   (look & HIDDEN ? CFE_HIDDEN : 0) | (background == AUTO ? CFE_AUTOBACKCOLOR : 0);
    /* With several underline bits set, double wins over wave and wave over dotted. */
    cf.bUnderlineType = look & UNDERLINE_DOUBLE ? CFU_UNDERLINEDOUBLE : look & UNDERLINE_WAVE ? CFU_UNDERLINEWAVE
                        : look & UNDERLINE_DOTTED ? CFU_UNDERLINEDOTTED : CFU_UNDERLINE;
    wcscpy(cf.szFaceName, face);
    cf.bCharSet = charset;
    /* Heights are in twips, 20 to a point: 12 points give 240. */
    cf.yHeight = points * 20;
    cf.crTextColor = color;
    cf.crBackColor = background == AUTO ? 0 : background;
    /* With nothing selected, the format applies to the text inserted next, so it must be set
       before EM_REPLACESEL, which then overwrites nothing. */
    SendMessageW(edit, EM_SETSEL, -1, -1);
    SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    SendMessageW(edit, EM_REPLACESEL, FALSE, (LPARAM)t);
}

/* The paragraph the caret is in takes an alignment, indents and spacing (twips), a list's numbering and its
   style, and tab stops (twips, ended by 0). */
static void paragraph(WORD alignment, LONG left, LONG right, LONG first, LONG before, LONG after, WORD numbering,
                      WORD numberingStyle, const LONG *tabs) {
    PARAFORMAT2 pf;
    memset(&pf, 0, sizeof pf);
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_SPACEBEFORE | PFM_SPACEAFTER |
                PFM_NUMBERING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGSTART | PFM_NUMBERINGTAB | PFM_TABSTOPS;
    pf.wAlignment = alignment;
    /* The start indent is that of the first line, and the offset shifts the later lines relative
       to it. For left 720 and first -360 the first line starts at 360 and the others at 360 + 360
       = 720. */
    pf.dxStartIndent = left + first;
    pf.dxOffset = -first;
    pf.dxRightIndent = right;
    pf.dySpaceBefore = before;
    pf.dySpaceAfter = after;
    pf.wNumbering = numbering;
    pf.wNumberingStyle = numberingStyle;
    pf.wNumberingStart = 1;
    pf.wNumberingTab = numbering ? 360 : 0;
    /* The count starts at 0 from the memset and serves as the index too; {4536, 7938, 0} ends with
       2. With NULL it stays 0, which clears tab stops inherited from the paragraph before. */
    for (; tabs && tabs[pf.cTabCount]; ++pf.cTabCount) pf.rgxTabs[pf.cTabCount] = tabs[pf.cTabCount];
    SendMessageW(edit, EM_SETSEL, -1, -1);
    SendMessageW(edit, EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

/* The control calls this repeatedly. A short write returns 1, which stops the streaming and leaves
   an error in the stream's dwError. */
static DWORD CALLBACK written(DWORD_PTR file, LPBYTE bytes, LONG count, LONG *done) {
    *done = (LONG)fwrite(bytes, 1, (size_t)count, (FILE *)file);
    return *done == count ? 0 : 1;
}

static void build(void);

/* argv[1]: the RTF file; argv[2]: the control, "msftedit" (RichEdit 4.1) or "riched20" (RichEdit 2.0). */
int wmain(int argc, wchar_t **argv) {
    const int msftedit = argc < 3 || wcscmp(argv[2], L"riched20") != 0;
    /* Loading the library registers the window class, so this has to precede CreateWindowExW. */
    if (argc < 2 || !LoadLibraryW(msftedit ? L"msftedit.dll" : L"riched20.dll")) return 2;
    edit = CreateWindowExW(0, msftedit ? MSFTEDIT_CLASS : RICHEDIT_CLASSW, L"", ES_MULTILINE | WS_POPUP, 0, 0, 800,
                           600, NULL, NULL, NULL, NULL);
    if (!edit) return 3;
    build();
    FILE *file = _wfopen(argv[1], L"wb");
    if (!file) return 4;
    EDITSTREAM stream = {(DWORD_PTR)file, 0, written};
    SendMessageW(edit, EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
    /* fclose comes first, so the file is closed even after a streaming error, and a failure to
       flush buffered bytes also gives 5. */
    return fclose(file) || stream.dwError ? 5 : 0;
}

static void build(void) {
    /* In twips, about 567 to a centimetre: 8 cm and 14 cm. */
    static const LONG tabs[] = {4536, 7938, 0};
    paragraph(PFA_RIGHT, 0, 0, 0, 0, 240, 0, 0, NULL);
    text(L"Kroxa Etiketten GmbH, Hauptstra\u00dfe 12, 50667 K\u00f6ln\r", 0, L"Arial", ANSI_CHARSET, 9, RGB(96, 96, 96), AUTO);
    /* Each \r starts a paragraph that inherits this format, so one call serves all three address
       lines. */
    paragraph(PFA_LEFT, 0, 0, 0, 0, 0, 0, 0, NULL);
    text(L"Frau Ma\u0142gorzata W\u00f3jcik\rul. Piotrkowska 3\r90-001 \u0141\u00f3d\u017a\r", 0, L"Times New Roman",
         EASTEUROPE_CHARSET, 12, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 480, 240, 0, 0, NULL);
    text(L"Ihre Bestellung ", BOLD, L"Arial", ANSI_CHARSET, 14, 0, AUTO);
    text(L"Nr. 4711", BOLD | UNDERLINE_DOUBLE, L"Arial", ANSI_CHARSET, 14, 0, AUTO);
    text(L" vom 15. M\u00e4rz 2024\r", BOLD, L"Arial", ANSI_CHARSET, 14, 0, AUTO);
    paragraph(PFA_JUSTIFY, 0, 0, 0, 0, 120, 0, 0, NULL);
    text(L"Sehr geehrte Frau W\u00f3jcik,\r", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"wir danken f\u00fcr Ihre Bestellung. Die Etiketten ", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"70\u00d737 mm", ITALIC, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L" werden ", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"heute", UNDERLINE, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L" versandt; der alte Preis ", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"14,90 \u20ac", STRIKE, L"Times New Roman", ANSI_CHARSET, 12, RGB(192, 0, 0), AUTO);
    text(L" gilt nicht mehr. Die Fl\u00e4che betr\u00e4gt 25,9 cm", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"2", SUPER, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L", der Leim ist H", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"2", SUB, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"O-fest.\r", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 0, 0, 0, 0, tabs);
    text(L"Artikel\tMenge\tPreis\r", BOLD, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"Etiketten wei\u00df\t500\t12,50 \u20ac\rEtiketten gelb\t250\t", 0, L"Times New Roman", ANSI_CHARSET, 12,
         0, AUTO);
    text(L"8,20 \u20ac", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, RGB(255, 255, 0));
    /* The paragraph end is a run of its own, which keeps the yellow background to the price. */
    text(L"\r", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    paragraph(PFA_LEFT, 720, 0, 0, 240, 0, 0, 0, NULL);
    text(L"Gr\u00fc\u00dfe an die Kollegen in ", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    /* The charset changes with the script of each city name, while the face stays the same. */
    text(L"\u0391\u03b8\u03ae\u03bd\u03b1", 0, L"Times New Roman", GREEK_CHARSET, 12, 0, AUTO);
    text(L", ", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"\u0130zmir", 0, L"Times New Roman", TURKISH_CHARSET, 12, 0, AUTO);
    text(L" und ", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    text(L"\u041c\u043e\u0441\u043a\u0432\u0430", 0, L"Times New Roman", RUSSIAN_CHARSET, 12, 0, AUTO);
    text(L".\r", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 240, 0, 0, 0, NULL);
    text(L"Mit freundlichen Gr\u00fc\u00dfen\rJ\u00fcrgen Wei\u00df", 0, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
}
