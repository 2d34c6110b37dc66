/*
 * Edits the proxy and server settings of the disc lookup. The constructor builds the controls,
 * connects them and then loads the stored values; OK checks the fields, saves them and closes.
 * While the dialog is open the server box itself holds the list: each item shows a caption and
 * carries the whole server line as its data, which is what saving reads. A downloaded list passes
 * through ApplySiteList into the box and reaches the server entries of the settings with
 * SaveToSettings.
 */
#include "cd/widgets/DlgFreeDBOptionen.h"

#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CddbSettings.h"
#include "cd/widgets/ServiceCaption.h"
#include "controls/DialogButtons.h"
#include "controls/ValidateEdit.h"
#include "foundation/Codepage1252.h"
#include "foundation/ZRRegIniFile.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The settings hold byte strings and the controls Unicode, so texts are converted here on saving
// and back with AnsiToUnicode on loading.
std::string Ansi(const QLineEdit* edit) { return UnicodeToAnsi(edit->text()); }

// Compares as Unicode, so that letters beyond ASCII match in either case too.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return AnsiToUnicode(a).compare(AnsiToUnicode(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TDlgFreeDBOptionen::TDlgFreeDBOptionen(QWidget* parent) : TCloseQueryDialog(parent) {
    setWindowTitle(QStringLiteral("Optionen"));
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Proxy"), this), "GroupBox1");
    chProxyserver = Named(new QCheckBox(QStringLiteral("ProxyServer verwenden"), GroupBox1), "chProxyserver");
    // Works on an edit that exists already, so that the port field, which is of another class, can
    // share it with the plain ones.
    auto caption = [this](QLabel*& label, QLineEdit* edit, const char* labelName, const char* text) {
        label = Named(new QLabel(QString::fromUtf8(text), GroupBox1), labelName);
        MarkAsData(edit);
        label->setBuddy(edit);
    };
    // The edit is created before caption is called, since caption takes the pointer by value and
    // makes the edit the label's buddy.
    auto field = [&](QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName, const char* text) {
        edit = Named(new QLineEdit(GroupBox1), editName);
        caption(label, edit, labelName, text);
    };
    field(lblProxyServer, edProxyServer, "lblProxyServer", "edProxyServer", "Proxyserver:");
    edProxyPort = NewDialogNumberField<TQDXIntegerEdit>(GroupBox1, "edProxyPort", kLowestProxyPort, kHighestProxyPort);
    // Kept as typed ("0080" too); an empty port leaves it to the lookup.
    edProxyPort->SetInvalidAction(vaIgnoreChar | vaFocusBack);
    // Called for an entry that is not a valid number: blank text is emptied and declared valid, so
    // that the port may be left out; other text keeps its verdict.
    edProxyPort->SetOnInvalidEntry([](QObject*, QString& text, bool& valid) {
        if (!text.trimmed().isEmpty()) return;
        text.clear();
        valid = true;
    });
    caption(lblProxyPort, edProxyPort, "lblProxyPort", "Proxyport");
    field(lblProxyUsername, edProxyUsername, "lblProxyUsername", "edProxyUsername", "Username:");
    field(lblProxyPassword, edProxyPassword, "lblProxyPassword", "edProxyPassword", "Password:");
    edProxyPassword->setEchoMode(QLineEdit::Password);
    auto* proxy = new QFormLayout(GroupBox1);
    proxy->addRow(chProxyserver);
    proxy->addRow(lblProxyServer, edProxyServer);
    proxy->addRow(lblProxyPort, edProxyPort);
    proxy->addRow(lblProxyUsername, edProxyUsername);
    proxy->addRow(lblProxyPassword, edProxyPassword);

    GroupBox2 = Named(new QGroupBox(QStringLiteral("CDDB"), this), "GroupBox2");
    lblServer = Named(new QLabel(QStringLiteral("CDDB-Server:"), GroupBox2), "lblServer");
    cbServer = Named(new QComboBox(GroupBox2), "cbServer");
    MarkAsData(cbServer);
    cbServer->setMinimumWidth(320);
    BtnServerliste = Named(new QPushButton(QStringLiteral("Serverliste neu übertragen"), GroupBox2), "BtnServerliste");
    auto* server = new QVBoxLayout(GroupBox2);
    server->addWidget(lblServer);
    server->addWidget(cbServer);
    server->addWidget(BtnServerliste, 0, Qt::AlignRight);

    lblDienst = ServiceCaption(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(lblDienst, 0, Qt::AlignLeft);
    AddOkCancel(this, layout, BtnOK, BtnAbbrechen);
    // Removes the connections from OK to this dialog, so that OK closes it only through the
    // handler below, after the check and the save.
    disconnect(BtnOK, nullptr, this, nullptr);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // A refused check leaves the dialog open with nothing written.
        if (!::FormCloseQuery(this)) return;
        SaveToSettings();
        accept();
    });
    connect(chProxyserver, &QCheckBox::toggled, this, [this] { chProxyserverClick(); });
    connect(BtnServerliste, &QPushButton::clicked, this, [this] { BtnServerlisteClick(); });
    LoadFromSettings();
    // Called by hand, because toggled is not emitted when the loaded value equals the state the
    // box already has. With the proxy off, the fields would otherwise start out enabled.
    chProxyserverClick();
}

void TDlgFreeDBOptionen::LoadFromSettings() {
    TZRRegIniFile& settings = Settings();
    chProxyserver->setChecked(settings.ReadBool(kCddbSection, "UseProxy", false));
    edProxyServer->setText(AnsiToUnicode(settings.ReadString(kCddbSection, "Proxyserver", "")));
    edProxyPort->setText(AnsiToUnicode(settings.ReadString(kCddbSection, "Proxyport", "")));
    edProxyUsername->setText(AnsiToUnicode(settings.ReadString(kCddbSection, "ProxyUser", "")));
    edProxyPassword->setText(AnsiToUnicode(DecodeProxyPassword(settings.ReadString(kCddbSection, "ProxyPWD", ""))));
    const std::vector<std::string> lines = StoredServerLines();
    SetServerLines(lines);
    // The stored line is looked up without regard to case. If no line matches, the box keeps the
    // first one, which became current when the list was filled; if several match, the last one
    // wins.
    const std::string chosen = settings.ReadString(kCddbSection, "Server", DefaultServerLine());
    for (size_t i = 0; i < lines.size(); ++i)
        if (SameTextIgnoringCase(lines[i], chosen)) cbServer->setCurrentIndex(static_cast<int>(i));
}

void TDlgFreeDBOptionen::SaveToSettings() {
    TZRRegIniFile& settings = Settings();
    settings.BeginUpdate();
    settings.WriteBool(kCddbSection, "UseProxy", chProxyserver->isChecked());
    settings.WriteString(kCddbSection, "Proxyserver", Ansi(edProxyServer));
    settings.WriteString(kCddbSection, "Proxyport", UnicodeToAnsi(edProxyPort->text().trimmed()));
    settings.WriteString(kCddbSection, "ProxyUser", Ansi(edProxyUsername));
    // Must stay paired with DecodeProxyPassword in LoadFromSettings, or a stored password no
    // longer reads back.
    settings.WriteString(kCddbSection, "ProxyPWD", EncodeProxyPassword(Ansi(edProxyPassword)));
    settings.WriteString(kCddbSection, "Server", SelectedServerLine());
    // Erased first, because a shorter list overwrites only some of the old entries: going from
    // five lines to three would rewrite 101 to 103 and leave 104 and 105 behind.
    settings.EraseSection(kCddbSitesSection);
    const std::vector<std::string> lines = ServerLines();
    // Keys count up from 101, so up to 899 lines have keys of three digits, whose order as text is
    // also the order of the list.
    for (size_t i = 0; i < lines.size(); ++i) settings.WriteString(kCddbSitesSection, std::to_string(101 + i), lines[i]);
    settings.EndUpdate();
}

void TDlgFreeDBOptionen::chProxyserverClick() {
    // The cast gives the list a single element type, which the compiler could not deduce from two
    // different pointer types.
    for (QLineEdit* edit : {edProxyServer, static_cast<QLineEdit*>(edProxyPort), edProxyUsername, edProxyPassword})
        edit->setEnabled(chProxyserver->isChecked());
}

void TDlgFreeDBOptionen::BtnServerlisteClick() {
    if (!EnsureInternetConnection()) return;
    TCDDBConnect connect;
    connect.LoadSettings();
    // Set after LoadSettings, so that the list is asked of the default server whatever server the
    // settings name.
    connect.Server = kDefaultCddbServer;
    connect.CGIPath = kDefaultCddbPath;
    ApplySiteList(connect.GetSites());
}

void TDlgFreeDBOptionen::ApplySiteList(const std::vector<std::string>& answer) {
    // The answer is saved before it is filtered, so one without HTTP servers is kept as well,
    // while the box and its selection stay as they were.
    SaveSiteList(answer);
    const std::vector<std::string> lines = HttpServerLines(answer);
    if (lines.empty()) return;
    SetServerLines(lines);
    cbServer->setCurrentIndex(0);
}

// The caption is only for show. ServerLines and SelectedServerLine read the item data, so a change
// to the caption does not alter what is saved.
void TDlgFreeDBOptionen::SetServerLines(const std::vector<std::string>& lines) {
    cbServer->clear();
    for (const std::string& line : lines)
        cbServer->addItem(AnsiToUnicode(ServerLineCaption(line)).trimmed(), QVariant(AnsiToUnicode(line)));
}

std::vector<std::string> TDlgFreeDBOptionen::ServerLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < cbServer->count(); ++i) lines.push_back(UnicodeToAnsi(cbServer->itemData(i).toString()));
    return lines;
}

std::string TDlgFreeDBOptionen::SelectedServerLine() const {
    // An empty box has index -1 and gives an empty string, which SaveToSettings then writes as the
    // server.
    return cbServer->currentIndex() < 0 ? std::string() : UnicodeToAnsi(cbServer->currentData().toString());
}
