// Header control: what the mouse does. Press and click, resizing a section
// by its right border, dragging a section elsewhere, the expand arrow, the
// filter mark and the lookup box, hot tracking, the resize cursor, hints
// and popup menus.
#include "treectl/header/McHeader.h"
#include "treectl/header/McHeaderOverlays.h"

#include "treectl/support/McGuiUtils.h"
#include "treectl/support/McTools.h"

#include "foundation/Codepage1252.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/Masks.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <cmath>

using gdi::Rect;

// ---- zones

bool TCustomMcHeader::InResizeArea(int32_t x, TMcHeaderSection*& section) const {
    // Each border has a grab zone of five pixels on either side, and the section to its left is
    // the one returned, since that is the one a drag resizes. A section from 100 to 180 without
    // scrolling gives x 100 to 104 to the previous visible section, 175 to 179 to itself and
    // leaves 105 to 174 as body. Sections narrower than 15 have no zone within them, which keeps
    // room to click.
    section = nullptr;
    TMcHeaderSection* s = SectionAtPoint(x, 0);
    if (!s) {
        TMcHeaderSection* last = sections_->LastVisibleSection();
        // Beyond the last section its border can still be grabbed for five pixels.
        if (last && x < last->Right() - leftPos_ + 5) section = last;
    } else if (s->Width() < 15) {
        return false;
    } else if (x < s->Left() - leftPos_ + 5) {
        section = sections_->PrevVisibleSection(s);
    } else if (x >= s->Left() - leftPos_ + s->Width() - 5) {
        section = s;
    }
    return section != nullptr;
}

// The resize zone is tested first and so wins over the buttons. For a section with Right at 180
// and no scrolling, a is 176: the arrow spans x 169 to 176, but 175 and 176 already belong to the
// border.
int32_t TCustomMcHeader::GetSectionPart(int32_t x, int32_t y, TMcHeaderSection*& section) const {
    if (InResizeArea(x, section)) return 0;
    section = SectionAtPoint(x, y);
    if (!section || section->Width() < 15) return 1;
    const int32_t a = section->Right() - 4 - leftPos_;
    if (section->Expandable() && x >= a - 7 && x <= a && y >= 2 && y <= 9) return 2;
    if (section->LookupEnabled() && x >= a - 7 && x <= a && y >= 12 && y <= 16) return 3;
    if (section->FilterEnabled() && x >= a - 6 && x <= a && y >= 12 && y <= 16) return 4;
    return 1;
}

// ---- Qt's events

void TCustomMcHeader::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        LeftDown(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        if (!resizing_) PopupAt(p.x(), event->globalPosition().toPoint());
        return;  // no mouse-down event for the right button
    }
    if (OnMouseDown) OnMouseDown(*this, event->button(), event->modifiers(), p.x(), p.y());
}

void TCustomMcHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Move(p.x(), p.y());
    CursorAndHint(p.x(), p.y(), event->globalPosition().toPoint());
    if (resizing_) MoveResize(p.x());
    if (OnMouseMove) OnMouseMove(*this, Qt::NoButton, event->modifiers(), p.x(), p.y());
}

void TCustomMcHeader::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) LeftUp(p.x(), p.y());
    else if (event->button() == Qt::RightButton && resizing_) return;
    if (OnMouseUp) OnMouseUp(*this, event->button(), event->modifiers(), p.x(), p.y());
}

void TCustomMcHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        TMcHeaderSection* section = nullptr;
        // Qt sends this instead of a second press, so no resize starts here. Part 0 comes with a
        // section, hence no null check.
        if (GetSectionPart(p.x(), p.y(), section) == 0 && section->Resizable()) DoSectionAutoSize(section);
    }
    if (OnMouseDown) OnMouseDown(*this, event->button(), event->modifiers(), p.x(), p.y());
}

void TCustomMcHeader::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // leaveEvent clears pressed_ but keeps pressedSection_, so a section still held shows pressed
    // again when the mouse comes back.
    if (pressedSection_ && !draggedSection_) {
        pressed_ = true;
        RedrawSection(pressedSection_);
    }
}

void TCustomMcHeader::leaveEvent(QEvent* event) {
    dropSection_ = nullptr;
    pressed_ = false;
    RedrawSection(pressedSection_);
    if (hotSection_) {
        RedrawSection(hotSection_);
        hotSection_ = nullptr;
    }
    // During a resize the mouse may leave the header while the cursor has to stay.
    if (!resizing_ && cursor().shape() == Qt::SplitHCursor) unsetCursor();
    hintSection_ = nullptr;
    QWidget::leaveEvent(event);
}

void TCustomMcHeader::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (pressed_ || resizing_ || draggedSection_) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (OnMouseUp) OnMouseUp(*this, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
}

bool TCustomMcHeader::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && showHint_) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Remembered so that CursorAndHint can switch the hint when the mouse moves on to another
        // section.
        hintSection_ = SectionAtPoint(help->pos().x(), help->pos().y());
        if (hintSection_ && !hintSection_->Hint().empty()) {
            QToolTip::showText(help->globalPos(), MarkedAnsiToUnicode(hintSection_->Hint()), this);
            return true;
        }
    }
    return QWidget::event(event);
}

// ---- press and release

void TCustomMcHeader::LeftDown(int32_t x, int32_t y) {
    if (lookupOpen_) {
        CloseLookup(false);
        return;
    }
    TMcHeaderSection* zone = nullptr;
    // The border of a fixed section falls through and counts as a press on the section under the
    // mouse.
    if (InResizeArea(x, zone) && zone->Resizable()) {
        StartResize(zone, x);
        return;
    }
    pressPoint_ = QPoint(x, y);
    pressed_ = true;
    ClearPressed();
    pressedSection_ = SectionAtPoint(x, y);
    TMcHeaderSection* s = pressedSection_;
    if (!s) return;
    TMcHeaderSection* part = nullptr;
    switch (GetSectionPart(x, y, part)) {
    case 2:
        // Forgotten, so that the release reports no click and no drag can start; the lookup button
        // does the same. The filter mark goes on as an ordinary press and may be followed by a
        // click.
        pressedSection_ = nullptr;
        s->SetExpanded(!s->Expanded());
        if (s->Expanded()) {
            if (OnSectionExpand) OnSectionExpand(*this, s);
        } else if (OnSectionCollapse) {
            OnSectionCollapse(*this, s);
        }
        return;
    case 3:
        pressedSection_ = nullptr;
        OpenLookup(s);
        return;
    case 4:
        if (OnFilterCall) OnFilterCall(*this, s);
        break;
    default:
        break;
    }
    // Without AllowClick the section is dropped, which also rules out dragging, since Move needs
    // pressedSection_.
    if (s->AllowClick()) RedrawSection(s);
    else pressedSection_ = nullptr;
}

void TCustomMcHeader::ClearPressed() {
    if (!pressedSection_) return;
    TMcHeaderSection* previous = pressedSection_;
    pressedSection_ = nullptr;
    RedrawSection(previous);
}

// Ends whichever action is under way: a resize, a drag or a plain press. A drag therefore does not
// end in OnSectionClick.
void TCustomMcHeader::LeftUp(int32_t x, int32_t y) {
    if (resizing_) {
        EndResize();
    } else if (draggedSection_) {
        EndDrag(x);
    } else {
        pressed_ = false;
        if (TMcHeaderSection* p = pressedSection_) {
            ClearPressed();
            // A click counts when press and release fall on the same section, wherever within it.
            if (SectionAtPoint(pressPoint_.x(), pressPoint_.y()) == SectionAtPoint(x, y) && OnSectionClick) {
                OnSectionClick(*this, p);
            }
        }
    }
}

// ---- moving

void TCustomMcHeader::Move(int32_t x, int32_t y) {
    if (pressed_ && allowDrag_ && pressedSection_ && !draggedSection_) {
        const double dx = x - pressPoint_.x(), dy = y - pressPoint_.y();
        // The distance is measured straight: 3 across and 4 down make 5.0 and start the drag, 3
        // and 3 make 4.24 and do not.
        if (std::sqrt(dx * dx + dy * dy) >= 5.0) StartDrag();
    }
    // StartDrag clears pressed_, so the move that starts a drag also carries it out here.
    if (allowDrag_ && !pressed_ && draggedSection_) MoveDrag(x);
    Track(x);
}

void TCustomMcHeader::Track(int32_t x) {
    if (!tracking_ || resizing_ || draggedSection_ || designing_) return;
    TMcHeaderSection* hot = SectionAtPoint(x, 0);
    if (hot == hotSection_) return;
    RedrawSection(hotSection_);
    hotSection_ = hot;
    RedrawSection(hotSection_);
}

void TCustomMcHeader::CursorAndHint(int32_t x, int32_t y, const QPoint& global) {
    if (pressed_ || resizing_ || draggedSection_) return;
    TMcHeaderSection* zone = nullptr;
    const bool inZone = InResizeArea(x, zone);
    if (inZone && !designing_ && zone->Resizable()) setCursor(Qt::SplitHCursor);
    else if (cursor().shape() == Qt::SplitHCursor) unsetCursor();
    // In a resize zone the hint belongs to the section whose border it is, which may not be the
    // one under the mouse.
    TMcHeaderSection* under = inZone ? zone : SectionAtPoint(x, y);
    // Moves follow up on a section that event() has noted; the first hint waits for Qt's tooltip
    // event.
    if (hintSection_ && under != hintSection_ && showHint_ && under && !under->Hint().empty()) {
        hintSection_ = under;
        QToolTip::showText(global, MarkedAnsiToUnicode(under->Hint()), this);
    }
}

// ---- resizing

void TCustomMcHeader::StartResize(TMcHeaderSection* section, int32_t x) {
    resizing_ = true;
    resizeSection_ = section;
    if (hotSection_) {
        RedrawSection(hotSection_);
        hotSection_ = nullptr;
    }
    setCursor(Qt::SplitHCursor);
    lineX_ = section->Right() - leftPos_;
    // Keeps the border from jumping to the mouse: grabbed at 177 with the border at 180 the offset
    // is -3, and a move to 197 puts the border at 200.
    grabOffset_ = x - lineX_;
    if (!resizeOnDrag_) DrawResizeLine();
    if (OnSectionResizing) OnSectionResizing(*this, section, TMcHResizingStates::trsBegin, section->Width());
}

// The widths of the sections after s that are not resizable, visible or not.
static int32_t FixedWidthAfter(const TMcHeaderSections& sections, const TMcHeaderSection* s) {
    int32_t width = 0;
    for (int32_t p = sections.PositionOf(s) + 1; p < sections.Count(); ++p) {
        if (!sections.ItemByPos(p)->Resizable()) width += sections.ItemByPos(p)->Width();
    }
    return width;
}

// Moves that would break a limit are ignored, not clamped, so border and line stay at the last
// accepted place. With the left edge at 100 and the border at 200 the new width is 100.
void TCustomMcHeader::MoveResize(int32_t x) {
    TMcHeaderSection* r = resizeSection_;
    if (!r) return;
    const int32_t left = r->Left();
    const int32_t border = x + leftPos_ - grabOffset_;
    if (border < left) return;
    // In a sticky layout the fixed sections further right keep their room: with a width of 400 and
    // 120 fixed after r, the border must stay below 280.
    if (stickySections_ && border >= width() - FixedWidthAfter(*sections_, r)) return;
    const int32_t newWidth = x - left - grabOffset_ + leftPos_;
    if (newWidth < r->MinWidth() || newWidth > r->MaxWidth()) return;
    if (resizeOnDrag_) {
        r->SetWidth(newWidth);
        InvalidateFrom(r->Index());
        UpdateNow();
    } else {
        // The first call hides the line at its old place and the second shows it at the new one;
        // lineX_ must change between them.
        DrawResizeLine();
        lineX_ = left + newWidth - leftPos_;
        DrawResizeLine();
    }
    if (OnSectionResizing) OnSectionResizing(*this, r, TMcHResizingStates::trsMove, newWidth);
}

void TCustomMcHeader::EndResize() {
    resizing_ = false;
    unsetCursor();
    TMcHeaderSection* r = resizeSection_;
    if (!resizeOnDrag_) {
        if (lineDrawn_) DrawResizeLine();
        // The line holds the last accepted border, so this gives the width of the last move, or
        // the old width if there was none.
        r->SetWidth(lineX_ - r->Left() + leftPos_);
    }
    if (OnSectionResizing) OnSectionResizing(*this, r, TMcHResizingStates::trsEnd, r->Width());
    if (OnSectionResize) OnSectionResize(*this, r);
    resizeSection_ = nullptr;
    InvalidateHeader();
    UpdateNow();
}

// Shows the line when it is hidden and hides it when it shows.
void TCustomMcHeader::DrawResizeLine() {
    lineDrawn_ = !lineDrawn_;
    // A child of the parent, where there is one, can reach beyond the header, which would clip its
    // own child.
    if (!resizeLine_) resizeLine_ = std::make_unique<TMcOverlay>(parentWidget() ? parentWidget() : this);
    if (lineDrawn_) resizeLine_->ShowInvertedStrip(lineX_, *this);
    else resizeLine_->hide();
}

// ---- dragging a section

void TCustomMcHeader::StartDrag() {
    draggedSection_ = pressedSection_;
    pressed_ = false;
    pressPoint_.rx() += leftPos_;
    dropSection_ = nullptr;
    lastDragX_ = pressPoint_.x();
    dragRect_ = GetSectionRect(draggedSection_->Index()).Offset(-leftPos_, 0);
    if (TMcHeaderSection* s = SectionAtPoint(pressPoint_.x() - leftPos_, pressPoint_.y())) {
        dragImage_ = std::make_unique<TMcOverlay>(this);
        dragImage_->ShowPicture(DragPicture(s), QPoint(dragRect_.left, dragRect_.top));
    }
}

// The section drawn raised; pixels of the header's colour stay see-through,
// as the drag mask leaves them.
QImage TCustomMcHeader::DragPicture(TMcHeaderSection* s) {
    const Rect r = GetSectionRect(s->Index());
    gdi::BitmapCanvas image(r.Width() + 1, r.Height() + 1);
    image.FillRect({0, 0, r.Width() + 1, r.Height() + 1}, gdi::SolidBrush(color_));
    image.SetFont(font_);
    DrawSection(image, s, {0, 0, r.Width(), r.Height()}, false);
    const gdi::Bitmap mask = gdi::ColorKeyMask(image.bitmap(), {0, 0, r.Width() + 1, r.Height() + 1}, color_);
    QImage picture = image.bitmap().image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (mask.Pixel(x, y) != gdi::Rgb(0, 0, 0)) picture.setPixel(x, y, 0);
        }
    }
    return picture;
}

void TCustomMcHeader::MoveDrag(int32_t x) {
    TMcHeaderSection* d = draggedSection_;
    dropSection_ = SectionAtPoint(x, 0);
    if (moveOnDrag_ && dropSection_ != d) {
        if (!dropSection_) {
            sections_->MoveSection(d, sections_->Count() - 1);
        } else {
            const bool before = d->Position() < dropSection_->Position();
            // Moves d only when it will lie under the mouse afterwards, or the two would swap back
            // and forth. With d at 0 to 40 and the target at 40 to 140, the move waits until the
            // mouse passes 100; then d lies at 100 to 140.
            if ((before && dropSection_->Right() - d->Width() < x + leftPos_) ||
                (!before && dropSection_->Left() + d->Width() > x + leftPos_)) {
                sections_->MoveSection(d, dropSection_->Position());
            }
        }
    }
    // The old place is repainted before the picture moves by the distance since the last event,
    // e.g. from 80 to 95 by 15.
    InvalidateRect(dragRect_);
    UpdateNow();
    dragRect_ = dragRect_.Offset(x + leftPos_ - lastDragX_, 0);
    if (dragImage_) dragImage_->move(dragRect_.left, dragRect_.top);
    lastDragX_ = x + leftPos_;
}

void TCustomMcHeader::EndDrag(int32_t x) {
    TMcHeaderSection* target = SectionAtPoint(x, 0);
    if (target != draggedSection_) {
        sections_->MoveSection(draggedSection_, target ? target->Position() : sections_->Count() - 1);
    }
    // pressedSection_ still names the dragged section, and enterEvent would show it pressed again.
    ClearPressed();
    draggedSection_ = nullptr;
    dropSection_ = nullptr;
    dragImage_.reset();
    InvalidateHeader();
}

// ---- right button

void TCustomMcHeader::PopupAt(int32_t x, const QPoint& global) {
    TMcHeaderSection* s = SectionAtPoint(x, 0);
    QMenu* menu = s ? qobject_cast<QMenu*>(s->PopupMenu()) : nullptr;
    // The header's own menu steps in when there is no section or it has no menu; a section menu
    // that is not a QMenu shows nothing.
    if (!menu && !(s && s->PopupMenu())) menu = popupMenu_;
    if (menu) menu->popup(global);
}

// ---- the lookup box

void TCustomMcHeader::OpenLookup(TMcHeaderSection* s) {
    QWidget* area = parentWidget() ? parentWidget() : this;
    if (lookupCombo_) {
        lookupCombo_->clearEditText();
    } else {
        // Made once and reused, which is why the handler below reads lookupSection_ instead of
        // capturing s.
        lookupCombo_ = new QComboBox(area);
        lookupCombo_->setEditable(true);
        lookupCombo_->setInsertPolicy(QComboBox::NoInsert);
        lookupCombo_->hide();
        lookupCombo_->installEventFilter(this);
        lookupCombo_->lineEdit()->installEventFilter(this);
        connect(lookupCombo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
            if (lookupGuard_ || !lookupSection_) return;
            std::string value = UnicodeToMarkedAnsi(text);
            const std::string asked = value;
            if (OnHeaderLookup) OnHeaderLookup(*this, lookupSection_, value);
            // A handler may replace the text; the guard keeps setEditText from calling it again
            // for its own answer.
            if (value != asked) {
                lookupGuard_ = true;
                lookupCombo_->setEditText(MarkedAnsiToUnicode(value));
                lookupGuard_ = false;
            }
        });
    }
    // Filling the list changes the edit text, since Qt selects the first item added to an empty
    // box; the guard hides that from OnHeaderLookup, and the text is emptied afterwards.
    lookupGuard_ = true;
    lookupCombo_->clear();
    for (const std::string& entry : s->LookupHistory()) lookupCombo_->addItem(MarkedAnsiToUnicode(entry));
    lookupCombo_->setEditText(QString());
    lookupGuard_ = false;
    lookupSection_ = s;
    const Rect r = GetSectionRect(s->Index()).Offset(-leftPos_, 0);
    const QPoint at = mapTo(area, QPoint(r.left, r.top));
    QFont font = lookupCombo_->font();
    font.setPixelSize(std::max(6, FontPixels() - 3));
    lookupCombo_->setFont(font);
    lookupCombo_->setGeometry(at.x(), at.y(), r.Width(), std::max(lookupCombo_->sizeHint().height(), r.Height() - 2));
    lookupOpen_ = true;
    lookupCombo_->show();
    lookupCombo_->raise();
    // Read before setFocus below, while the former widget still has the focus.
    savedFocus_ = QApplication::focusWidget();
    lookupCombo_->setFocus();
}

void TCustomMcHeader::CloseLookup(bool accepted) {
    // Cleared first: hiding the box or a handler can take its focus away, and eventFilter would
    // then close it a second time.
    lookupOpen_ = false;
    const std::string text = UnicodeToMarkedAnsi(lookupCombo_->currentText());
    if (OnHeaderLookupDone) OnHeaderLookupDone(*this, lookupSection_, text, accepted);
    // Tested after the event because the handler may delete the section, and DoSectionDelete then
    // clears lookupSection_.
    if (accepted && lookupSection_) lookupSection_->RememberLookup(text);
    lookupCombo_->hide();
    RestoreFocus();
}

void TCustomMcHeader::RestoreFocus() {
    if (savedFocus_ && savedFocus_->isVisible()) savedFocus_->setFocus();
}

bool TCustomMcHeader::eventFilter(QObject* watched, QEvent* event) {
    if (!lookupCombo_ || (watched != lookupCombo_ && watched != lookupCombo_->lineEdit())) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && lookupOpen_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, which must not count as a modifier here.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            CloseLookup(true);
            // Eaten, so that Enter does not also reach a default button of a dialog.
            return true;
        }
        if (plain && key->key() == Qt::Key_Escape) {
            CloseLookup(false);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && lookupOpen_ && watched == lookupCombo_->lineEdit()) {
        // Losing the focus to the box's own list keeps it open.
        if (!lookupCombo_->view()->isVisible()) CloseLookup(false);
    }
    return QWidget::eventFilter(watched, event);
}
