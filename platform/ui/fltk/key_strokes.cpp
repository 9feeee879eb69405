/*
 * Classifies each key event by its kind, code, time and whether it was sent, keeping which codes
 * are down in a 256-slot table indexed by code modulo 256. A release is checked against the queued
 * events through a LookAhead. If a press of its key at the same time follows, it is dropped as a
 * repeat. If nothing is decided yet, it is held, and the caller settles it by later arrivals or by
 * Expire, after which it arrives again and is matched by SameEvent.
 */
#include "platform/ui/fltk/key_strokes.h"

namespace key_reader {
namespace {

bool IsKey(const KeyEvent& e) { return e.kind != KeyEvent::kOther; }

bool SameEvent(const KeyEvent& a, const KeyEvent& b) {
  return a.kind == b.kind && a.code == b.code && a.time == b.time && a.sent == b.sent;
}

}  // namespace

bool TakesKeyboard(const KeyEvent& e, bool hasKeyboard) { return IsKey(e) && !e.sent && !hasKeyboard; }

Next Look(Next soFar, const KeyEvent& release, const KeyEvent& e) {
  if (soFar != Next::kNothingYet || !IsKey(e) || e.sent || e.code != release.code) return soFar;
  // Only the first unsent key event with the same code counts: a press stamped with the release's
  // exact time is its repeat, and any other such event shows the key was let go.
  return e.kind == KeyEvent::kPress && e.time == release.time ? Next::kItsRepeat : Next::kOther;
}

Answer KeyStrokes::Arrive(const KeyEvent& e, const LookAhead& queued) {
  if (returning_ && SameEvent(e, *held_)) {
    returning_ = false;
    held_.reset();
    down_[e.code % down_.size()] = false;
    return {Answer::kHandOn, Stroke::kRelease};
  }
  if (held_ && !returning_) {
    // Nothing is handed on before the held release is decided: the events keep their order.
    Next next = Look(Next::kNothingYet, *held_, e);
    if (next == Next::kItsRepeat) {
      held_.reset();
      return {Answer::kHandOn, Stroke::kRepeat};
    }
    if (next == Next::kNothingYet) next = queued(*held_);
    if (next != Next::kItsRepeat) {
      returning_ = true;
      return {Answer::kHeldFirst, Stroke::kNone};
    }
    held_.reset();  // its press lies further on: the key stays down
  }
  if (!IsKey(e)) return {};
  if (e.sent) return {Answer::kHandOn, e.kind == KeyEvent::kPress ? Stroke::kPress : Stroke::kRelease};
  bool& down = down_[e.code % down_.size()];
  if (e.kind == KeyEvent::kPress) {
    const Stroke stroke = down ? Stroke::kRepeat : Stroke::kPress;
    down = true;
    return {Answer::kHandOn, stroke};
  }
  if (!pressesAlone_) {
    const Next next = queued(e);
    if (next == Next::kItsRepeat) return {Answer::kDrop, Stroke::kNone};
    if (next == Next::kNothingYet) {
      held_ = e;
      return {Answer::kHold, Stroke::kNone};
    }
  }
  down = false;
  return {Answer::kHandOn, Stroke::kRelease};
}

bool KeyStrokes::Expire(const LookAhead& queued) {
  if (!held_ || returning_) return false;
  if (queued(*held_) == Next::kItsRepeat) {
    held_.reset();
    return false;
  }
  returning_ = true;
  return true;
}

}  // namespace key_reader
