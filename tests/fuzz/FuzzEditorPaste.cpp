// Takes any bytes as clipboard data pasted into an editor that holds text
// with a selection: the first byte chooses the offer (rich text, plain text
// or both) and where the selection lies; with bit 0x80 alone the second
// byte offers the rest instead as a picture (PNG, JPEG, BMP or GIF) or as an
// embedded object's stream. Checks:
// - the paste throws nothing but the engine's own errors and keeps the
//   model's invariants;
// - undo brings back the text as it was before the paste;
// - the text can be copied again and painted.
// fuzz-max-len: 4096
// fuzz-dict: rtf.dict
#include "richtext/editor/RtEditorCore.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtObjReferenceList.h"
#include "foundation/Exceptions.h"

#include <QtCore/QMimeData>
#include <QtGui/QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const kPictureTypes[] = {"image/png", "image/jpeg", "image/bmp", "image/gif"};

// The offer of the data: bit 0x40 rich text, no 0x40 or 0x80 with it plain
// text; 0x80 alone reads a second byte that makes the rest a picture or an object.
void Offer(QMimeData& mime, uint8_t choice, const uint8_t* rest, size_t size) {
    if ((choice & 0xC0) == 0x80 && size > 0) {
        const QByteArray bytes(reinterpret_cast<const char*>(rest + 1), qsizetype(size - 1));
        const uint8_t kind = rest[0] % 5;
        mime.setData(QString::fromLatin1(kind < 4 ? kPictureTypes[kind] : kObjectMimeType), bytes);
        return;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(rest), qsizetype(size));
    if (choice & 0x40) mime.setData(QStringLiteral("text/rtf"), bytes);
    if (!(choice & 0x40) || (choice & 0x80)) mime.setText(QString::fromUtf8(bytes));
}

std::string PlainOf(TRtEditText& text) {
    std::string all;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) all += TRtRTFText::ParagraphString(p) + "|";
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    RegisterRtFormatClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    TRtEditorCore core;
    TRtObjectEnv objects(core.Text());  // as the editor's window has it
    core.SetViewSize(300, 200);
    core.SetTextLoadFormat("RTF");
    core.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Erste {\\b Zeile} mit Text\\par Zweite Zeile\\par}");
    core.Text().ClearUndo();
    core.Text().SetSelection(choice % 7, (choice >> 3) % 9);
    const std::string before = PlainOf(core.Text());
    QMimeData mime;
    Offer(mime, choice, data + 1, size - 1);
    try {
        core.PasteFromMime(mime);
    } catch (const Exception&) {
        return 0;  // an engine error with its own message is allowed
    }
    if (!core.Text().CheckInvariants().empty()) std::abort();
    core.SelectAll();
    std::unique_ptr<QMimeData> copy = core.CopyToMime();
    core.CancelSelection();
    // A pasted object is copied again by itself.
    if (auto* item = static_cast<TRtObjReferenceItem*>(core.Text().ObjRefs().First())) {
        core.Text().SelectObject(&item->obj, true);
        copy = core.CopyToMime();
        core.Text().SelectObject(nullptr, false);
    }
    core.PaintBuffer();
    while (core.Text().Undo()) {
    }
    if (!core.Text().CheckInvariants().empty()) std::abort();
    if (PlainOf(core.Text()) != before) std::abort();
    return 0;
}
