#pragma once
// TRtObjectEnv: the editing layer's object environment. It inserts pictures
// and objects at the cursor, keeps the selected object and shows the sizing
// frame (TRtFrameObject) around it, deletes objects, re-applies object sizes
// and moves object characters between paragraphs. One per editable text;
// the text keeps a link back to it while it lives.

#include "richtext/layout/RtFrameObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRtObject;
class TRtRTFText;
class TRtRTFTextInput;
struct TParagraph;
struct TTextObj;

// A picture handed to the environment: the bytes of its file, its kind
// (".PNG", ".JPG", ".BMP", ...) and its size in pixels at `ppi` pixels per
// inch (0: the screen's). A size of 0 takes the picture's own.
struct TRtGraphic {
    std::vector<uint8_t> bytes;
    std::string extension;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ppi = 0;
};

// An undo group started anew that is closed, and followed by a fresh one, on every way out.
class TRtFreshUndoGroup {
public:
    explicit TRtFreshUndoGroup(TRtRTFText& text);
    ~TRtFreshUndoGroup();
    TRtFreshUndoGroup(const TRtFreshUndoGroup&) = delete;
    TRtFreshUndoGroup& operator=(const TRtFreshUndoGroup&) = delete;

private:
    TRtRTFText& text_;
};

class TRtObjectEnv {
public:
    explicit TRtObjectEnv(TRtRTFTextInput& text);
    ~TRtObjectEnv();
    TRtObjectEnv(const TRtObjectEnv&) = delete;
    TRtObjectEnv& operator=(const TRtObjectEnv&) = delete;

    TRtRTFTextInput& Text() { return text_; }
    TRtFrameObject& Frame() { return frame_; }

    // ---- inserting; each returns the new reference's id, 0 when nothing went in
    int32_t InsertObject(std::unique_ptr<TRtObject> source);
    // Sizes in twips; a positive width and height replace the picture's own.
    int32_t InsertGraphic(const TRtGraphic& graphic, const std::string& name, const std::string& streamName,
                          int32_t tag, int32_t widthTW, int32_t heightTW);
    // A named source reuses the object of that name: it takes the new
    // picture, and the text shows it once more.
    int32_t InsertObjectEx(std::unique_ptr<TRtObject> source, const std::string& name,
                           const std::string& streamName, int32_t tag);
    int32_t InsertObjectEx(const TRtGraphic& graphic, const std::string& name, const std::string& streamName,
                           int32_t tag);
    // A picture object of the class registered for the graphic's kind.
    // Throws ERtIOClassError: no class for the kind, or one that takes no picture.
    static std::unique_ptr<TRtObject> WrapGraphic(const TRtGraphic& graphic, int32_t screenPpi);

    // ---- finding and moving object characters
    TTextObj* GetObjectRef(const TRtObject* object);
    // The reference of the object at a point of the view (pixels); null for none.
    TTextObj* FindObjectAt(int32_t x, int32_t y);
    // The index in the paragraph (each line counts its length + 1) of the
    // single-object character of the reference; -1 when there is none.
    int32_t FindObjectInPar(TParagraph* par, int32_t id);
    // Deletes that character with undo; its index, -1 when not found.
    int32_t RemoveObjectFromPar(TParagraph* par, int32_t id);
    // Types the character of reference `id` at a paragraph index, with undo.
    void InsertObjectIntoPar(TParagraph* par, int32_t id, bool closing, bool paired, int32_t position);
    // Moves a positioned object so that its top-left corner stands at a
    // point of the view (pixels), in one undo step.
    void MovePositionedObject(TTextObj* reference, int32_t x, int32_t y);
    // Moves an inline object's character to a paragraph index, in one undo step.
    void MoveInlineObject(TTextObj* reference, TParagraph* par, int32_t index);

    // ---- the selected object and its frame
    void SelectObject(TTextObj* reference);
    void HideObjectFrame();
    void ShowObjectFrame();
    void ReshowObjectFrame();
    TRtObject* GetSelectedObject() const;
    TTextObj* SelectedReference() const { return selected_; }
    // Whether the selected reference still holds the selected object in the
    // text (an undo or a load may have replaced it).
    bool SelectionHolds();

    // ---- deleting and sizes
    void DeleteSelectedObject();
    void DeleteObject(TRtObject* object);
    void DeleteObjectRef(TTextObj* reference);
    // Gives the references of the object (of all objects for null) the object's size again.
    void UpdateObjectSizes(TRtObject* object);

    // The frame's position was changed by a drag (so it is not placed from the object).
    bool FrameMoved = false;
    // Whether the text may be changed (the editor's edit check); yes when unset.
    std::function<bool()> CanEdit;
    // The editor's object loader: may replace or drop the object; done tells whether its data is there.
    std::function<void(std::unique_ptr<TRtObject>& object, bool& done)> LoadTextObject;
    // A positioned object was moved to a place on the page (pixels at 100 %); MovePositionedObject when unset.
    std::function<void(TTextObj* reference, int32_t x, int32_t y)> OnMovePositionedObject;
    // An inline object was dropped at a paragraph index; MoveInlineObject when unset.
    std::function<void(TTextObj* reference, TParagraph* par, int32_t index)> OnMoveInlineObject;
    // A double click on the frame: the reference and whether the object opens for editing.
    std::function<void(TTextObj* reference, bool activatable)> OnTextObjectEdit;
    // The view should be painted again (after a change through the frame).
    std::function<void()> OnViewChanged;
    // An object was moved (moved) or sized through its frame.
    std::function<void(TTextObj* reference, bool moved)> OnObjectChanged;
    bool MayEdit() const { return !CanEdit || CanEdit(); }

private:
    TRtRTFTextInput& text_;
    TRtFrameObject frame_;
    TTextObj* selected_ = nullptr;
    int32_t selectedId_ = 0;
    TRtObject* selectedObject_ = nullptr;
    bool sizeGiven_ = false;
    int32_t nextWidthTW_ = 0;
    int32_t nextHeightTW_ = 0;
    bool updatingSizes_ = false;

    int32_t InsertPrepared(std::unique_ptr<TRtObject> object, const std::string& name,
                           const std::string& streamName, int32_t tag);
    int32_t TypeObject(TRtObject* object);
    TRtObject* ReuseNamed(const std::string& name, std::unique_ptr<TRtObject>& source, const TRtGraphic* graphic);
};
