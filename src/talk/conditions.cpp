// Conditions and text templates of the script language. Both read the story's facts; a
// condition's `chance` tests also step the story's random generator, one step per evaluated test.
#include "talk/talk.h"

#include <array>
#include <cstdlib>

namespace {

struct ClockSource {
  float (*hourOfDay)() = nullptr;
};
ClockSource gClock;

// Where the game clock starts a night; used until the frame director installs its clock.
constexpr float cDefaultHour = 20.5f;

enum class Op { Le, Ge, Ne, EqEq, Lt, Gt, Eq };

struct OpText {
  const char* text;
  Op op;
};

// Two-character operators come first so that at a shared position they win over "<", ">", "=".
constexpr std::array<OpText, 7> cOps = {{
    {"<=", Op::Le}, {">=", Op::Ge}, {"!=", Op::Ne}, {"==", Op::EqEq},
    {"<", Op::Lt},  {">", Op::Gt},  {"=", Op::Eq},
}};

struct TodPhrase {
  float below;  // hour (exclusive upper bound)
  const char* phrase;
};

constexpr std::array<TodPhrase, 7> cTodPhrases = {{
    {4.0f, "the small hours"},
    {6.0f, "nearly morning"},
    {12.0f, "morning"},
    {17.0f, "afternoon"},
    {20.0f, "evening"},
    {23.0f, "night"},
    {1e30f, "late"},
}};

// True when the C library's strtod reads all of `text` as one number.
bool ParseWholeNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  *out = std::strtod(begin, &end);
  return end != begin && end == begin + text.size();
}

bool FactHolds(std::string_view key) {
  std::string v = GetFact(key);
  return !v.empty() && v != "0" && v != "no";
}

const char* TimeOfDayPhrase(float hour) {
  for (const TodPhrase& t : cTodPhrases) {
    if (hour < t.below) return t.phrase;
  }
  return cTodPhrases.back().phrase;
}

}  // namespace

void SetTalkClockSource(float (*hourOfDay)()) { gClock.hourOfDay = hourOfDay; }

float TalkClockHour() { return gClock.hourOfDay ? gClock.hourOfDay() : cDefaultHour; }

bool EvalCondition(std::string_view condition) {
  for (const std::string& item : SplitAndTrim(condition, ' ')) {
    if (item.empty()) continue;
    bool holds;
    if (item.find('/') != std::string::npos) {
      // Every alternative is evaluated, so each chance test among them draws.
      holds = false;
      for (const std::string& alt : SplitAndTrim(item, '/')) {
        if (EvalConditionAtom(alt)) holds = true;
      }
    } else {
      holds = EvalConditionAtom(item);
    }
    if (!holds) return false;
  }
  return true;
}

bool EvalConditionAtom(std::string_view atom) {
  bool negate = false;
  if (!atom.empty() && atom[0] == '!') {
    negate = true;
    atom.remove_prefix(1);
  }
  size_t bestPos = std::string_view::npos;
  const OpText* best = nullptr;
  for (const OpText& o : cOps) {
    size_t pos = atom.find(o.text);
    if (pos < bestPos) {  // strictly earlier: the earlier table entry wins a tie
      bestPos = pos;
      best = &o;
    }
  }
  bool result;
  if (best == nullptr) {
    result = FactHolds(atom);
  } else {
    std::string_view key = atom.substr(0, bestPos);
    std::string right = ExpandTemplate(atom.substr(bestPos + std::string_view(best->text).size()));
    std::string left = key == "chance" ? std::to_string(StepStoryRng() % 100u) : GetFact(key);
    double l = 0.0;
    double r = 0.0;
    bool numeric = ParseWholeNumber(right, &r) && (left.empty() || ParseWholeNumber(left, &l));
    switch (best->op) {
      case Op::Eq:
      case Op::EqEq: result = numeric ? l == r : left == right; break;
      case Op::Ne: result = numeric ? l != r : left != right; break;
      case Op::Lt: result = numeric && l < r; break;
      case Op::Gt: result = numeric && l > r; break;
      case Op::Le: result = numeric && l <= r; break;
      case Op::Ge: result = numeric && l >= r; break;
      default: result = false; break;
    }
  }
  return negate ? !result : result;
}

std::string ExpandTemplate(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    size_t close = c == '{' ? text.find('}', i + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += c;
      ++i;
      continue;
    }
    std::string_view name = text.substr(i + 1, close - i - 1);
    if (name == "name") {
      std::string v = GetFact("p.name");
      out += v.empty() ? "neighbour" : v;
    } else if (name == "echo" || name == "Echo") {
      std::string v = GetFact("p.echo");
      if (v.empty()) v = "you don't go out much";
      if (name == "Echo" && v[0] >= 'a' && v[0] <= 'z') v[0] = static_cast<char>(v[0] - 'a' + 'A');
      out += v;
    } else if (name == "tod") {
      out += TimeOfDayPhrase(TalkClockHour());
    } else if (name == "nights") {
      int32_t night = GetFactInt("night", 0);
      out += std::to_string((night > 2 ? night : 2) - 1);
    } else {
      out += GetFact(name);
    }
    i = close + 1;
  }
  // A fact that holds its own template ("set x {x}{x}") doubles each time it runs.
  if (out.size() > cExpandedTextMax) out.resize(cExpandedTextMax);
  return out;
}
