#pragma once
// The device geometry an outline was last turned into polygons for. Each
// setter raises Changed only when the value differs, so the owner rebuilds
// its polygons only when the zoom, the device or the geometry changes.

#include <cstdint>

class TPixPos {
public:
    virtual ~TPixPos() = default;
    virtual void SetX(int32_t v) { Change(X, v); }
    virtual void SetY(int32_t v) { Change(Y, v); }
    virtual void SetHeight(int32_t v) { Change(Height, v); }
    virtual void SetWidth(int32_t v) { Change(Width, v); }
    void SetAngle(float v) { Change(Angle, v); }

    bool Changed = false;
    int32_t Y = 0;
    int32_t X = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    float Angle = 0;

private:
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        Changed = true;
    }
};
