/*
 * Turns the element codes of a record into figure objects. ReadFigureElement takes one code byte,
 * has CreateFigureForElementCode build an empty figure for it, lets that figure read its own
 * record and then swaps the older classes for their successors. Group records come back here for
 * each member, so the reader runs recursively. A code without a class stops the reading through
 * the filer's Aborted flag and reports through one program-wide handler.
 */
#include "figures/FigureFactory.h"

#include "document/EtikettFiler.h"
#include "figures/AutoForm.h"
#include "figures/Barcode.h"
#include "figures/Bild.h"
#include "figures/Bild32.h"
#include "figures/CharSymbol.h"
#include "figures/DirListing.h"
#include "figures/Ellipse.h"
#include "figures/FigureGroup.h"
#include "figures/RTFTabelle.h"
#include "figures/RTFText.h"
#include "figures/Text.h"
#include "figures/Zaehlerfeld.h"
#include "figures/Tracktabelle.h"
#include "figures/Wordart.h"
#include "foundation/Debug.h"
#include "foundation/Localizer.h"

namespace {
TInvalidElementHandler& InvalidElementHandler() {
    static TInvalidElementHandler handler;
    return handler;
}
}  // namespace

void SetInvalidElementHandler(TInvalidElementHandler handler) {
    InvalidElementHandler() = std::move(handler);
}

// The figure classes the program has so far; the codes of the others are
// refused like any code that names no figure class.
std::unique_ptr<TFigure> CreateFigureForElementCode(uint8_t code, TChildBase* owner) {
    // Codes of blocks that are not figures, such as ecSheet or ecDatabase, also reach the default
    // and yield null.
    switch (code) {
    case ecLinie:
        return std::make_unique<TLinie>(owner);
    case ecRechteck:
        return std::make_unique<TRechteck>(owner);
    case ecEllipse:
        return std::make_unique<TEllipse>(owner);
    case ecFigureGroup:
        return std::make_unique<TFigureGroup>(owner);
    case ecBarcode:
        return std::make_unique<TBarcode>(owner);
    case ecBild:
        return std::make_unique<TBild>(owner);
    case ecBild32:
        return std::make_unique<TBild32>(owner);
    case ecAutoForm:
        return std::make_unique<TAutoForm>(owner);
    case ecWordart:
        return std::make_unique<TWordart>(owner);
    case ecCharSymbol:
        return std::make_unique<TCharSymbol>(owner);
    case ecDirOutline:
        return std::make_unique<TDirOutline>(owner);
    case ecDirOutline2:
        return std::make_unique<TDirOutline2>(owner);
    case ecTracktabelle:
        return std::make_unique<TTracktabelle>(owner);
    case ecText:
        return std::make_unique<TText>(owner);
    case ecRotateText:
        return std::make_unique<TRotateText>(owner);
    case ecFieldText:
        return std::make_unique<TFieldText>(owner);
    case ecRTFTabelle:
        return std::make_unique<TRTFTabelle>(owner);
    case ecRTFText:
        return std::make_unique<TRTFText>(owner);
    case ecRotateRTFText:
        return std::make_unique<TRotateRTFText>(owner);
    case ecZaehlerfeld:
        return std::make_unique<TZaehlerfeld>(owner);
    default:
        return nullptr;
    }
}

uint8_t ReadFigureElement(TEtikettFiler& filer, TChildBase* owner, std::unique_ptr<TFigure>& figure) {
    // Emptied first, so the caller never sees an earlier figure when the element has none or
    // reading throws.
    figure.reset();
    const uint8_t code = filer.ReadRawByte();
    // Neither code has a record behind it, so nothing more is read.
    if (code == ecEnd || code == ecFigure) return code;
    std::unique_ptr<TFigure> read = CreateFigureForElementCode(code, owner);
    if (!read) {
        // The length of an unknown record is not known here, so the reader cannot skip to the next
        // element. The flag is set before the message goes out.
        filer.Aborted = true;
        const QString message = LocalizedText("IDS_INVALIDELEMENT");
        if (const TInvalidElementHandler& handler = InvalidElementHandler())
            handler(message);
        else
            Debug().Log(message);
        // Answering as for the end of a list also stops callers that loop until ecEnd.
        return ecEnd;
    }
    // The old class must read its whole record before the conversion, because only it knows that
    // layout.
    read->ReadData(filer);
    // The older picture and text figures give way to their current classes at once.
    if (const auto* old = dynamic_cast<const TBild*>(read.get()))
        figure = old->ToBild32();
    else if (read->Kind == TFigureKind::Text)
        figure = RTFTextOfPlainText(static_cast<const TText&>(*read));
    else if (read->Kind == TFigureKind::RotateText)
        figure = RotateRTFTextOfText(static_cast<const TRotateText&>(*read));
    else
        figure = std::move(read);
    // The code is the one found in the record, not that of the converted figure: a TBild yields 8
    // although the caller receives a TBild32, whose own code is 16.
    return code;
}
