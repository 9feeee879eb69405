// The key events of the X server told apart without a server: a script of events, read in turns
// as Xlib reads them, goes through the classifier as the key reader's handler takes them.
#include "platform/ui/fltk/key_strokes.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

namespace key_reader {
namespace {

// One event of a script: "+a5" a press of key a at 5 ms, "-a5" its release, "!+a5" a press
// another program sent, "*" an event of the pointer, "^ab" keys a and b down as the window gets
// the keyboard.
struct Item {
  KeyEvent event;
  std::string keysDown;  // for "^"
  std::string text;
};

Item Parse(std::string token) {
  Item item{{}, {}, token};
  if (token[0] == '^') {
    item.keysDown = token.substr(1);
    return item;
  }
  if (token == "*") return item;
  if (token[0] == '!') {
    item.event.sent = true;
    token.erase(0, 1);
  }
  item.event.kind = token[0] == '+' ? KeyEvent::kPress : KeyEvent::kRelease;
  item.event.code = static_cast<unsigned>(token[1]);
  item.event.time = std::stoul(token.substr(2));
  return item;
}

std::string Said(const Item& item, Stroke stroke) {
  if (item.event.kind == KeyEvent::kOther) return item.text;
  const char* words[] = {"none", "press", "repeat", "release"};
  return std::string(words[static_cast<int>(stroke)]) + " " + static_cast<char>(item.event.code);
}

// Runs a script: "|" ends a read (what follows is read once all before it is handled), "T" is the
// held release's time running out. Returns what FLTK is handed, in order, and "(held)" when a
// release is still kept back at the end.
std::string Typed(bool pressesAlone, const std::string& script) {
  KeyStrokes strokes(pressesAlone);
  std::deque<Item> queue;  // read and not handled yet
  Item held;
  std::string said;
  auto queued = [&](const KeyEvent& release) {
    Next next = Next::kNothingYet;
    for (const Item& item : queue) next = Look(next, release, item.event);
    return next;
  };
  auto handle = [&] {
    while (!queue.empty()) {
      const Item item = queue.front();
      queue.pop_front();
      const Answer answer = strokes.Arrive(item.event, queued);
      if (answer.verdict == Answer::kHeldFirst) {
        queue.push_front(item);
        queue.push_front(held);
      } else if (answer.verdict == Answer::kHold) {
        held = item;
      } else if (answer.verdict == Answer::kHandOn) {
        said += (said.empty() ? "" : ", ") + Said(item, answer.stroke);
        if (item.text[0] == '^') {
          std::array<bool, 256> down{};
          for (char key : item.keysDown) down[static_cast<unsigned char>(key)] = true;
          strokes.KeysDown(down);
        }
      }
    }
  };
  std::istringstream tokens(script);
  for (std::string token; tokens >> token;) {
    if (token == "|" || token == "T") handle();
    if (token == "T" && strokes.Expire(queued)) queue.push_front(held);
    if (token == "|" || token == "T") continue;
    queue.push_back(Parse(token));
  }
  handle();
  return strokes.Held() ? said + " (held)" : said;
}

TEST(KeyStrokes, EachEventIsToldOnceFromTheEventsAroundIt) {
  struct Case {
    bool pressesAlone;
    const char* script;
    const char* said;
    const char* why;
  };
  const Case cases[] = {
      {false, "+a1 | -a50 +a50 | -a90 +a90 | -a130 | T", "press a, repeat a, repeat a, release a",
       "a held key's repeats, each pair read side by side"},
      {false, "+a1 | -a50 +b50 -b50 +a50 | -a90 | T", "press a, press b, release b, repeat a, release a",
       "a pair split by another key's events"},
      {false, "+a1 | -a50 | +a50 | -a90 | T", "press a, repeat a, release a", "a pair split across two reads"},
      {false, "+a1 | -a50", "press a (held)", "a release read alone is kept back, not waited for"},
      {false, "+a1 | -a50 | T | +a50 | -a60 | T", "press a, release a, press a, release a",
       "a press read after the release's time ran out is a fresh one, though of its moment"},
      {false, "+a1 -a50 +b50", "press a, release a, press b", "another key's press after a release alone"},
      {false, "+a1 | -a50 +a58 | -a70 | T", "press a, release a, press a, release a",
       "a quick double tap: a release and a fresh press at another moment, read together"},
      {false, "+a1 | -a50 | * +a50 | -a90 | T", "press a, *, repeat a, release a",
       "a held release looks past another event to its repeat"},
      {false, "+a1 | -a50 | * | +b60", "press a, release a, *, press b",
       "whatever comes after a release alone lets it go first"},
      {false, "+a1 | -a50 !+a50 | -a60", "press a, release a, press a (held)",
       "a press another program sent is no repeat"},
      {false, "!+a1 !-a1 !+a1", "press a, release a, press a", "another program's keys are what they say"},
      {false, "^a | -a50 +a50 | -a90 | T", "^a, repeat a, release a",
       "a key held before the window had the keyboard"},
      {true, "+a1 | +a50 | +a90 | -a120", "press a, repeat a, repeat a, release a",
       "presses alone: a held key's repeats, its release at once"},
      {true, "+a1 -a5 +a5 -a6", "press a, release a, press a, release a",
       "presses alone: a fresh press in the same millisecond as a real release"},
      {true, "^a | +a50 | -a90", "^a, repeat a, release a", "presses alone: a key held before the window had the keyboard"},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.pressesAlone, c.script), c.said) << c.why << ": " << c.script;
}

// A window takes the keyboard on a key the server gave it only when it has not heard it has it,
// and never for a key another program sent or for any other event.
TEST(KeyStrokes, AWindowTakesTheKeyboardOnAKeyTheServerGaveIt) {
  struct Case {
    KeyEvent::Kind kind;
    bool sent;
    bool hasKeyboard;
    bool takes;
  };
  const Case cases[] = {
      {KeyEvent::kPress, false, false, true},    {KeyEvent::kRelease, false, false, true},
      {KeyEvent::kPress, false, true, false},    {KeyEvent::kRelease, false, true, false},
      {KeyEvent::kPress, true, false, false},    {KeyEvent::kRelease, true, false, false},
      {KeyEvent::kPress, true, true, false},     {KeyEvent::kRelease, true, true, false},
      {KeyEvent::kOther, false, false, false},   {KeyEvent::kOther, false, true, false},
      {KeyEvent::kOther, true, false, false},    {KeyEvent::kOther, true, true, false},
  };
  for (const Case& c : cases) {
    const KeyEvent e{c.kind, 65, 10, c.sent};
    EXPECT_EQ(TakesKeyboard(e, c.hasKeyboard), c.takes)
        << "kind " << c.kind << (c.sent ? ", sent" : "") << (c.hasKeyboard ? ", has the keyboard" : "");
  }
}

}  // namespace
}  // namespace key_reader
