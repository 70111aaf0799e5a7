// The press and rest reports the recycling lists share. Each Update reads the pointer: a press
// begins on its first frame, and while nothing is pressed the list may snap to its nearest item.
// Each LateUpdate, with the content's speed, tells whether the content has just come to rest
// after a press (once a press). Main thread only.
#pragma once

namespace qv {

class ScrollPressWatch {
public:
    // Reads the pointer (a held mouse button or one touch); true on the first frame of a press.
    bool Update();
    // Nothing is pressed and the snap has not settled since the last press.
    bool canSnap() const { return !pressed_ && canSnap_; }
    // True once, the first frame the content stands still after a press.
    bool Rested(float speed);
    // The outcome of a snap step: once settled, no more snapping until the next press.
    void Snapped(bool settled) { canSnap_ = !settled; }

private:
    bool pressed_ = false;
    bool canSnap_ = false;
    bool stopPending_ = false;
};

}  // namespace qv
