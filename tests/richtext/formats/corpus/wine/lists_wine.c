/* Fills a rich edit control as a user types and formats in WordPad and writes it as RTF (EM_STREAMOUT). */
#include <windows.h>
#include <richedit.h>
#include <stdio.h>
#include <string.h>

/* Builds one small German, Polish and Czech document through window messages and streams it to
   disk, so the RTF comes from the control's own writer. The control's DLL is loaded first, because
   loading it registers the window class; then the window is made, filled and streamed out. The
   helpers share this one window handle, so it must be set before they run. Paragraph format goes
   to the caret's paragraph before its text is typed, and each carriage return in the text opens
   another paragraph that inherits that format. */
static HWND edit;

enum { BOLD = 1, ITALIC = 2, UNDERLINE = 4, STRIKE = 8, SUPER = 16, SUB = 32, UNDERLINE_DOUBLE = 64,
       UNDERLINE_WAVE = 128, UNDERLINE_DOTTED = 256, SMALLCAPS = 512, HIDDEN = 1024 };

/* Cannot collide with a real colour, since RGB() leaves the top byte 0. Only the background takes
   it; a text colour of 0 is explicit black. */
#define AUTO ((COLORREF)-1)

/* Types the text at the end with a character look: font and its script (charset), size in points, colours. */
static void text(const wchar_t *t, int look, const wchar_t *face, BYTE charset, int points, COLORREF color,
                 COLORREF background) {
    CHARFORMAT2W cf;
    memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    /* Every attribute is in the mask, so one whose effect bit is 0 is switched off. Without that,
       a run after a bold one would stay bold. */
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_UNDERLINETYPE | CFM_STRIKEOUT | CFM_SUPERSCRIPT |
                CFM_SUBSCRIPT | CFM_SMALLCAPS | CFM_HIDDEN | CFM_FACE | CFM_CHARSET | CFM_SIZE | CFM_COLOR |
                CFM_BACKCOLOR;
    cf.dwEffects = (look & BOLD ? CFE_BOLD : 0) | (look & ITALIC ? CFE_ITALIC : 0) |
                   (look & (UNDERLINE | UNDERLINE_DOUBLE | UNDERLINE_WAVE | UNDERLINE_DOTTED) ? CFE_UNDERLINE : 0) |
                   (look & STRIKE ? CFE_STRIKEOUT : 0) | (look & SUPER ? CFE_SUPERSCRIPT : 0) |
                   (look & SUB ? CFE_SUBSCRIPT : 0) | (look & SMALLCAPS ? CFE_SMALLCAPS : 0) |
                   (look & HIDDEN ? CFE_HIDDEN : 0) | (background == AUTO ? CFE_AUTOBACKCOLOR : 0);
    /* Double wins over wave and wave over dotted if several are given. A look without underline
       also lands on CFU_UNDERLINE, but its CFE_UNDERLINE bit above stays clear. */
    cf.bUnderlineType = look & UNDERLINE_DOUBLE ? CFU_UNDERLINEDOUBLE : look & UNDERLINE_WAVE ? CFU_UNDERLINEWAVE
                        : look & UNDERLINE_DOTTED ? CFU_UNDERLINEDOTTED : CFU_UNDERLINE;
    /* The face must fit szFaceName, 31 characters and the terminator. */
    wcscpy(cf.szFaceName, face);
    cf.bCharSet = charset;
    /* Twips, 20 to a point: 11 points give 220. */
    cf.yHeight = points * 20;
    cf.crTextColor = color;
    cf.crBackColor = background == AUTO ? 0 : background;
    /* The order matters: with an empty selection the format applies to the insertion point and
       lasts only until that moves, so the text must be inserted straight after it. */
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
    /* All these fields are set on each call, so numbering 0 ends a list and spacing 0 drops the
       spacing inherited from the paragraph before. */
    pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_SPACEBEFORE | PFM_SPACEAFTER |
                PFM_NUMBERING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGSTART | PFM_NUMBERINGTAB | PFM_TABSTOPS;
    pf.wAlignment = alignment;
    /* The control counts the first line from the margin and the later lines from the first. With
       left 360 and first -360 the start is 0 and the offset 360, so later lines stand at 360. */
    pf.dxStartIndent = left + first;
    pf.dxOffset = -first;
    pf.dxRightIndent = right;
    pf.dySpaceBefore = before;
    pf.dySpaceAfter = after;
    pf.wNumbering = numbering;
    pf.wNumberingStyle = numberingStyle;
    pf.wNumberingStart = 1;
    /* 360 twips, a quarter inch, lie between the number or bullet and its text. */
    pf.wNumberingTab = numbering ? 360 : 0;
    /* cTabCount starts at 0 from the memset and is both index and result. NULL gives no tab stops;
       a list may hold at most MAX_TAB_STOPS entries before its 0. */
    for (; tabs && tabs[pf.cTabCount]; ++pf.cTabCount) pf.rgxTabs[pf.cTabCount] = tabs[pf.cTabCount];
    SendMessageW(edit, EM_SETSEL, -1, -1);
    SendMessageW(edit, EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

/* The control calls this repeatedly with pieces of the RTF; the cookie carries the FILE pointer. A
   short write returns 1, which stops the streaming and ends up in dwError. */
static DWORD CALLBACK written(DWORD_PTR file, LPBYTE bytes, LONG count, LONG *done) {
    *done = (LONG)fwrite(bytes, 1, (size_t)count, (FILE *)file);
    return *done == count ? 0 : 1;
}

static void build(void);

/* argv[1]: the RTF file; argv[2]: the control, "msftedit" (RichEdit 4.1) or "riched20" (RichEdit 2.0). */
int wmain(int argc, wchar_t **argv) {
    /* A missing or unknown second argument means msftedit. */
    const int msftedit = argc < 3 || wcscmp(argv[2], L"riched20") != 0;
    if (argc < 2 || !LoadLibraryW(msftedit ? L"msftedit.dll" : L"riched20.dll")) return 2;
    /* Without WS_VISIBLE the window never shows, but it still handles the messages. */
    edit = CreateWindowExW(0, msftedit ? MSFTEDIT_CLASS : RICHEDIT_CLASSW, L"", ES_MULTILINE | WS_POPUP, 0, 0, 800,
                           600, NULL, NULL, NULL, NULL);
    if (!edit) return 3;
    build();
    FILE *file = _wfopen(argv[1], L"wb");
    if (!file) return 4;
    EDITSTREAM stream = {(DWORD_PTR)file, 0, written};
    SendMessageW(edit, EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
    /* fclose comes first so that the file is closed even after a stream error, and a failure to
       flush the last bytes also gives 5. */
    return fclose(file) || stream.dwError ? 5 : 0;
}

static void build(void) {
    paragraph(PFA_CENTER, 0, 0, 0, 0, 240, 0, 0, NULL);
    text(L"Checkliste f\u00fcr den Etikettendruck\r", BOLD, L"Arial", ANSI_CHARSET, 16, RGB(0, 64, 128), AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 0, 0, 0, 0, NULL);
    text(L"Vor dem Druck:\r", UNDERLINE_DOUBLE, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 360, 0, 0, 0, 0, PFN_BULLET, 0, NULL);
    /* One call makes three bullets: each \r starts a paragraph that keeps the numbering. The last
       one leaves an empty paragraph, which the next paragraph() call turns back into plain text. */
    text(L"Bogen einlegen\rDrucker pr\u00fcfen\rVorlage w\u00e4hlen\r", 0, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 120, 0, 0, 0, NULL);
    text(L"Schritte:\r", UNDERLINE_WAVE, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 360, 0, 0, 0, 0, PFN_ARABIC, PFNS_PERIOD, NULL);
    /* The second item is typed in three runs, so its look changes inside one numbered paragraph;
       the \r that ends it comes with the third run. */
    text(L"Gr\u00f6\u00dfe einstellen\rAnzahl ", 0, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    text(L"eingeben", SMALLCAPS, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    text(L"\rDrucken\r", 0, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 120, 0, 0, 0, NULL);
    text(L"F\u00fcr die Filialen:\r", 0, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 360, 0, 0, 0, 0, 0, 0, NULL);
    /* The charset changes within the document, so these letters need another code page than the
       German ones. */
    text(L"Zw\u00f3lf sztuk dla ", 0, L"Arial", EASTEUROPE_CHARSET, 11, 0, AUTO);
    text(L"\u017b\u00f3\u0142ty Sklep", BOLD, L"Arial", EASTEUROPE_CHARSET, 11, 0, AUTO);
    text(L"\r\u010cerven\u00e9 \u0161t\u00edtky pro Brno\r", 0, L"Arial", EASTEUROPE_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 120, 0, 0, 0, NULL);
    text(L"Das Handbuch:\r", 0, L"Arial", ANSI_CHARSET, 11, 0, AUTO);
    paragraph(PFA_LEFT, 360, 0, 0, 0, 0, PFN_BULLET, 0, NULL);
    text(L"Erster Teil\rZweiter Teil\r", ITALIC, L"Times New Roman", ANSI_CHARSET, 12, 0, AUTO);
    paragraph(PFA_LEFT, 0, 0, 0, 240, 0, 0, 0, NULL);
    text(L"Hinweis: ", BOLD, L"Courier New", ANSI_CHARSET, 10, 0, AUTO);
    /* Braces and the backslash are RTF syntax, so the writer has to escape them here. */
    text(L"Dr\u00fccken Sie {Strg} + P \\ dann Enter.", UNDERLINE_DOTTED, L"Courier New", ANSI_CHARSET, 10, 0, AUTO);
    text(L" (intern)", HIDDEN, L"Courier New", ANSI_CHARSET, 10, 0, AUTO);
}
