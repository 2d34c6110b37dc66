/*
 * Keeps the references of a text and decides, as they go, whether the object behind one is freed,
 * handed to another reference or left to a handler. AddObject ties the two both ways: the
 * reference holds the object, and the object's slot and reference point back into the list item.
 * FreeItem therefore has to settle those pointers before it deletes the item. The lookups return
 * ids or pointers into the items, with id 0 or nullptr for nothing found.
 */
#include "richtext/model/RtObjReferenceList.h"

#include "foundation/Codepage1252.h"
#include "richtext/model/RtRTFText.h"

TRtObjReferenceList::~TRtObjReferenceList() {
    // The counts have to be ready before RemoveAll. Both calls stand here because virtual calls no
    // longer reach this class's FreeItem once this destructor has ended.
    CountHolders();
    RemoveAll();
}

void TRtObjReferenceList::Clear() {
    CountHolders();
    TRtCustomList::Clear();
    // Left-over counts would mislead OtherHolder when single references are freed later; without
    // an entry it searches the list instead.
    holders_.clear();
}

void TRtObjReferenceList::CountHolders() {
    holders_.clear();
    for (const TRtListItem* i = FirstItem(); i; i = i->next) {
        if (const TRtObjectBase* object = static_cast<const TRtObjReferenceItem*>(i)->obj.object) ++holders_[object];
    }
}

// With two holders counted, the first call finds 2, leaves 1 and searches for the other item; the
// second finds 1 and returns nullptr without a search, which tells FreeItem that the object has no
// holder left.
TRtObjReferenceItem* TRtObjReferenceList::OtherHolder(const TRtObjReferenceItem& item, const TRtObjectBase* object) {
    if (!object) return nullptr;
    // While every reference goes, the count says whether another holds the object.
    if (const auto counted = holders_.find(object); counted != holders_.end() && counted->second-- <= 1) return nullptr;
    return static_cast<TRtObjReferenceItem*>(FindIf([&](const TRtListItem& i) {
        const auto& other = static_cast<const TRtObjReferenceItem&>(i);
        return &other != &item && other.obj.object == object;
    }));
}

void TRtObjReferenceList::FreeItem(TRtListItem* listItem) {
    auto* item = static_cast<TRtObjReferenceItem*>(listItem);
    item->obj.name.clear();
    TRtObjectBase* object = item->obj.object;
    // Emptied before the object goes, so that code run during its destruction does not reach it
    // through this reference. The slot test below compares addresses and still works.
    item->obj.object = nullptr;
    if (object) {
        if (TRtObjReferenceItem* other = OtherHolder(*item, object)) {
            // The other reference keeps the object.
            if (object->Slot() == &item->obj.object) {
                // The slot pointed into this item, which is deleted below, so it moves to the
                // remaining holder. A slot that already lies in another item is left alone.
                object->SetSlot(&other->obj.object);
                object->SetReference(&other->obj);
            }
        } else {
            text_->RemovePendingObject(&item->obj);
            // A handler that returns true keeps the object alive and takes over responsibility for
            // it; the object is then just cut loose from the item.
            const bool kept = object->OnDestroyRequest && object->OnDestroyRequest(*object);
            if (!kept) {
                text_->FireTextObjectDestroying(*object);
                try {
                    delete object;
                } catch (...) {
                }
            } else {
                object->SetSlot(nullptr);
                object->SetReference(nullptr);
            }
        }
    }
    delete item;
}

TRtListItem* TRtObjReferenceList::CopyItem(const TRtListItem& item) const {
    TRtListItem* copy = TRtTypedList<TRtObjReferenceItem>::CopyItem(item);
    // With the pointer left in, the copy would pass for a further holder in OtherHolder, and
    // freeing it would touch an object it was never given.
    static_cast<TRtObjReferenceItem*>(copy)->obj.object = nullptr;
    return copy;
}

int32_t TRtObjReferenceList::Release(int32_t id) {
    if (!KeepPlacement) {
        // Without the mark FindAtPoint passes the reference over, whatever its old rectangle says.
        if (TRtObjReferenceItem* item = FindItem(id)) item->obj.laidOut = 0;
    }
    return TRtCustomList::Release(id);
}

TTextObj* TRtObjReferenceList::GetItem(int32_t id) {
    TRtObjReferenceItem* item = FindItem(id);
    return item ? &item->obj : nullptr;
}

TTextObj* TRtObjReferenceList::AddObject(TRtObjectBase* object) {
    auto* item = static_cast<TRtObjReferenceItem*>(AddItem());
    item->obj.object = object;
    if (object) {
        object->SetOwningText(text_);
        object->SetReference(&item->obj);
        // Reference and slot both lead into the item, so they hold only while the item lives. A
        // null object leaves an empty reference with nothing to link.
        object->SetSlot(&item->obj.object);
    }
    return &item->obj;
}

int32_t TRtObjReferenceList::FindOrAddNamed(const std::string& name, int32_t subKind) {
    // A hit also becomes the current item, since FindNamedCode calls SetCurrent; a new item comes
    // from AddNamed with its id.
    if (TTextObj* found = FindNamedCode(name, subKind)) return FindObjectId(found);
    return AddNamed(name, subKind);
}

int32_t TRtObjReferenceList::AddNamed(const std::string& name, int32_t subKind) {
    auto* item = static_cast<TRtObjReferenceItem*>(AddItem());
    item->obj.kind = tokTextCode;
    item->obj.subKind = subKind;
    item->obj.name = name;
    return item->id;
}

TTextObj* TRtObjReferenceList::FindNamedCode(const std::string& name, int32_t subKind) {
    auto* item = static_cast<TRtObjReferenceItem*>(FindIf([&](const TRtListItem& i) {
        const TTextObj& o = static_cast<const TRtObjReferenceItem&>(i).obj;
        return o.kind == tokTextCode && o.subKind == subKind && SameTextAscii(o.name, name);
    }));
    if (!item) return nullptr;
    SetCurrent(item->id);
    return &item->obj;
}

// Ids are appended and whatever the list already holds stays, so the result tells whether this
// call added any, not whether the list is empty.
bool TRtObjReferenceList::CollectByKind(std::vector<int32_t>& ids, uint8_t kind) {
    bool any = false;
    for (TRtListItem* i = FirstItem(); i; i = i->next) {
        if (static_cast<TRtObjReferenceItem*>(i)->obj.kind != kind) continue;
        ids.push_back(i->id);
        any = true;
    }
    return any;
}

bool TRtObjReferenceList::CollectNamedRefs(const std::string& name, int32_t subKind, std::vector<int32_t>* ids) {
    if (!ids) {
        Scratch.clear();
        ids = &Scratch;
    }
    bool any = false;
    for (TRtListItem* i = FirstItem(); i; i = i->next) {
        const TTextObj& o = static_cast<TRtObjReferenceItem*>(i)->obj;
        if (o.kind != tokTextCode || o.subKind != subKind || !SameTextAscii(o.name, name)) continue;
        ids->push_back(i->id);
        any = true;
    }
    return any;
}

TTextObj* TRtObjReferenceList::GetObjectRef(const TRtObjectBase* object) {
    const int32_t id = FindObjectId(object);
    return id ? GetItem(id) : nullptr;
}

TTextObj* TRtObjReferenceList::FindByObjName(const std::string& name) {
    for (TRtListItem* i = FirstItem(); i; i = i->next) {
        TTextObj& o = static_cast<TRtObjReferenceItem*>(i)->obj;
        if (o.object && SameTextAscii(o.object->ObjectNameText, name)) return &o;
    }
    return nullptr;
}

int32_t TRtObjReferenceList::FindObjectId(const TTextObj* reference) {
    if (!reference) return 0;
    for (TRtListItem* i = FirstItem(); i; i = i->next) {
        if (&static_cast<TRtObjReferenceItem*>(i)->obj == reference) return i->id;
    }
    return 0;
}

int32_t TRtObjReferenceList::FindObjectId(const TRtObjectBase* object) {
    if (!object) return 0;
    for (TRtListItem* i = FirstItem(); i; i = i->next) {
        // When two references hold the same object, the first in list order is returned.
        if (static_cast<TRtObjReferenceItem*>(i)->obj.object == object) return i->id;
    }
    return 0;
}

int32_t TRtObjReferenceList::FindAtPoint(int32_t x, int32_t y) {
    const auto hits = [&](const TRtListItem& i) {
        const TTextObj& o = static_cast<const TRtObjReferenceItem&>(i).obj;
        return (OwnerFilter == 0 || i.ownerTag == OwnerFilter) && o.object && o.laidOut && o.laidOutRect.Contains(x, y);
    };
    // The last hit is tested first and so wins over another object lying at the same point. An id
    // is kept rather than a pointer, because the item may have been removed since.
    const TRtListItem* cached = hitCacheId_ ? Find(hitCacheId_) : nullptr;
    const TRtListItem* found = cached && hits(*cached) ? cached : FindIf(hits);
    hitCacheId_ = found ? found->id : 0;
    // A miss empties the cache and returns 0 without calling SetCurrent.
    if (found) SetCurrent(found->id);
    return hitCacheId_;
}

void TRtObjReferenceList::ResetPlacement() {
    for (TRtListItem* i = FirstItem(); i; i = i->next) static_cast<TRtObjReferenceItem*>(i)->obj.laidOut = 0;
}
