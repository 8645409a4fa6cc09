// Script model and loader: "index.txt", the script files it lists, and the cross-check of every
// name a script refers to. The loader never stops the game and never logs: each problem becomes
// one line of the load-error text, and the offending line is skipped.
#include "talk/talk.h"
#include "talk/facts_internal.h"

#include "platform/platform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_map>

namespace {

struct ScriptState {
  std::unordered_map<std::string, TalkNode> nodes;
  std::vector<Conversation> conversations;
  std::vector<TalkBranch> globalBranches;
  std::string errors;
};

// Longest line that can mean anything. A longer one is one bad line (unless it is a comment),
// never cut into pieces that would each run as a line of their own.
constexpr size_t cIndexLineMax = 511;
constexpr size_t cScriptLineMax = 2047;

struct StepKeyword {
  const char* word;
  StepKind kind;
};

constexpr std::array<StepKeyword, 18> cStepKeywords = {{
    {"say", StepKind::Say},       {"bang", StepKind::Bang},         {"pause", StepKind::Pause},
    {"take", StepKind::Take},     {"want", StepKind::Want},         {"set", StepKind::Set},
    {"add", StepKind::Add},       {"ask", StepKind::Ask},           {"input", StepKind::Input},
    {"goto", StepKind::Goto},     {"if", StepKind::If},             {"pick", StepKind::Pick},
    {"end", StepKind::End},       {"back", StepKind::Back},         {"remember", StepKind::Remember},
    {"call", StepKind::Call},     {"ret", StepKind::Ret},           {"reply", StepKind::Reply},
}};
static_assert(cStepKeywords.size() == size_t(StepKind::Count));

ScriptState gScript;

// Calls `fn` with every whole line of `data` (without its line feed), however long.
template <typename Fn>
void ForEachLine(std::string_view data, Fn&& fn) {
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    fn(data.substr(pos, end - pos));
    pos = end + 1;
  }
}

// True for a line that is too long to mean anything and is not a comment.
bool IsOverlongLine(std::string_view raw, size_t maxLen) {
  if (raw.size() <= maxLen) return false;
  size_t first = raw.find_first_not_of(" \t");
  return first == std::string_view::npos || raw[first] != '#';
}

// A fact key that the save file could not hold: "=" would split the line elsewhere, and a line
// break would start a new line that reads back as another fact.
bool IsStorableFactKey(std::string_view key) {
  return key.find_first_of("=\r\n") == std::string_view::npos;
}

// Parses a branch text ("a, b if cond -> target"). Returns false when there is no "->"; the
// branch is then empty.
bool ParseBranch(std::string_view text, TalkBranch* out) {
  *out = TalkBranch{};
  size_t arrow = text.find("->");
  if (arrow == std::string_view::npos) return false;
  out->target = TrimLine(text.substr(arrow + 2));
  std::string rest = TrimLine(text.substr(0, arrow));
  std::string triggers = rest;
  if (rest.size() > 3) {
    size_t cut = rest.find(" if ");
    if (cut != std::string::npos) {
      out->condition = TrimLine(std::string_view(rest).substr(cut + 4));
      triggers = TrimLine(std::string_view(rest).substr(0, cut));
    }
  }
  for (std::string& piece : SplitAndTrim(triggers, ',')) {
    if (piece.empty()) continue;
    int32_t intent = FindIntent(piece);
    if (intent >= 0) {
      out->intents.push_back(intent);
    } else {
      out->words.push_back(std::move(piece));
    }
  }
  return true;
}

// Reads one script file's lines into the model. `path` is the file's path as messages show it.
void LoadScriptText(const std::string& path, std::string_view data) {
  // The list only grows at a "conv" line, which replaces this pointer, so it never dangles;
  // node-table values never move when the table grows.
  Conversation* conv = nullptr;
  TalkNode* node = nullptr;
  int32_t lineNo = 0;
  std::string& errors = gScript.errors;

  ForEachLine(data, [&](std::string_view raw) {
    ++lineNo;
    if (IsOverlongLine(raw, cScriptLineMax)) {
      errors += path + ":" + std::to_string(lineNo) + ": line of " + std::to_string(raw.size()) +
                " bytes is longer than " + std::to_string(cScriptLineMax) + "\n";
      return;
    }
    std::string line = TrimLine(raw);
    if (line.empty() || line[0] == '#') return;
    size_t space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string arg = space == std::string::npos ? std::string() : TrimLine(std::string_view(line).substr(space + 1));
    std::string prefix = path + ":" + std::to_string(lineNo);

    if (key == "global") {
      TalkBranch branch;
      if (!ParseBranch(arg, &branch)) errors += prefix + ": branch without ->\n";
      gScript.globalBranches.push_back(std::move(branch));
      return;
    }
    if (key == "conv") {
      Conversation c;
      c.name = arg;
      gScript.conversations.push_back(std::move(c));
      conv = &gScript.conversations.back();
      node = nullptr;
      return;
    }
    if (key == "node") {
      TalkNode& n = gScript.nodes[arg];
      // A later definition replaces the earlier one whole; nothing is merged.
      n.need.clear();
      n.steps.clear();
      n.again.clear();
      n.branches.clear();
      n.name = arg;
      n.source = path;
      node = &n;
      conv = nullptr;
      return;
    }
    if (conv != nullptr) {
      if (key == "when") {
        if (conv->when.empty()) {
          conv->when = arg;
        } else {
          conv->when += " " + arg;
        }
      } else if (key == "prio") {
        conv->prio = AtoiSaturated(arg);
      } else if (key == "cool") {
        conv->cool = AtoiSaturated(arg);
        conv->repeatable = true;
      } else if (key == "start") {
        conv->start = arg;
      } else if (key == "weight") {
        conv->weight = AtoiSaturated(arg);
      } else if (key == "repeat") {
        conv->repeatable = true;
      } else if (key == "handoff") {
        conv->handoff = arg;
      } else {
        errors += prefix + ": unknown conv key " + key + "\n";
      }
      return;
    }
    if (node == nullptr) {
      errors += prefix + ": line outside a node\n";
      return;
    }
    if (key == "need") {
      node->need = arg;
      return;
    }
    if (key == "again") {
      for (std::string& piece : SplitAndTrim(arg, '|')) node->again.push_back(std::move(piece));
      return;
    }
    if (key == "on") {
      TalkBranch branch;
      if (!ParseBranch(arg, &branch)) errors += prefix + ": branch without ->\n";
      node->branches.push_back(std::move(branch));
      return;
    }
    const StepKeyword* step = nullptr;
    for (const StepKeyword& s : cStepKeywords) {
      if (key == s.word) step = &s;
    }
    if (step == nullptr) {
      errors += prefix + ": unknown " + key + "\n";
      return;
    }
    TalkStep st;
    st.kind = step->kind;
    st.line = lineNo;
    switch (st.kind) {
      case StepKind::Say:
        st.args = SplitAndTrim(arg, '|');
        break;
      case StepKind::Bang:
        st.count = arg.empty() ? 1 : AtoiSaturated(arg);
        if (st.count > cBangCountMax) {
          errors += prefix + ": bang " + arg + " is more than " + std::to_string(cBangCountMax) + " knocks\n";
          st.count = cBangCountMax;
        }
        break;
      case StepKind::Pause: {
        double v = std::strtod(arg.c_str(), nullptr);
        // NaN fails the comparison too.
        if (!(v >= 0 && v <= cPauseSecondsMax)) {
          errors += prefix + ": pause " + arg + " is not 0 to " + std::to_string(int(cPauseSecondsMax)) + " seconds\n";
          v = std::isfinite(v) ? std::clamp(v, 0.0, double(cPauseSecondsMax)) : 0.0;
        }
        st.value = static_cast<float>(v);
        break;
      }
      case StepKind::Set:
      case StepKind::Add:
      case StepKind::Remember: {
        size_t cut = arg.find(' ');
        st.text = arg.substr(0, cut);
        st.text2 = cut == std::string::npos ? std::string("1") : TrimLine(std::string_view(arg).substr(cut + 1));
        if (!IsStorableFactKey(st.text)) {
          std::string shown = st.text;
          std::replace(shown.begin(), shown.end(), '\r', ' ');
          errors += prefix + ": bad fact key " + shown + "\n";
          return;
        }
        break;
      }
      case StepKind::If: {
        size_t arrow = arg.find("->");
        if (arrow == std::string::npos) {
          errors += prefix + ": if without ->\n";
          return;
        }
        st.text = TrimLine(std::string_view(arg).substr(0, arrow));
        st.text2 = TrimLine(std::string_view(arg).substr(arrow + 2));
        break;
      }
      case StepKind::Pick:
      case StepKind::Call:
        st.args = SplitAndTrim(arg, ' ');
        break;
      case StepKind::End:
        st.text = arg.empty() ? std::string("done") : arg;
        break;
      case StepKind::Want:
      case StepKind::Ask:
      case StepKind::Goto:
      case StepKind::Reply:
        st.text = arg;
        break;
      default:  // take, input, back, ret carry nothing
        break;
    }
    node->steps.push_back(std::move(st));
  });
}

bool HasNode(const std::string& name) { return gScript.nodes.find(name) != gScript.nodes.end(); }

// The fact a template's "{name}" reads.
std::string TemplateFact(std::string_view name) {
  if (name == "name") return "p.name";
  if (name == "echo" || name == "Echo") return "p.echo";
  return std::string(name);
}

// A set or remember step whose text reads back, directly or through other such steps, the fact
// it sets ("set x {x}{x}") can grow without end each time it runs. Reports each step that closes
// such a circle once.
void CheckTemplateGrowth(const std::vector<const TalkNode*>& order) {
  struct Edge {
    std::string to;
    const TalkNode* node;
    int32_t line;
  };
  std::map<std::string, std::vector<Edge>> reads;  // fact set -> facts its template reads
  for (const TalkNode* node : order) {
    for (const TalkStep& st : node->steps) {
      if (st.kind != StepKind::Set && st.kind != StepKind::Remember) continue;
      const std::string& t = st.text2;
      for (size_t open = t.find('{'); open != std::string::npos; open = t.find('{', open + 1)) {
        size_t close = t.find('}', open + 1);
        if (close == std::string::npos) break;
        Edge e{TemplateFact(std::string_view(t).substr(open + 1, close - open - 1)), node, st.line};
        std::vector<Edge>& edges = reads[st.text];
        bool known = false;
        for (const Edge& k : edges) known = known || (k.to == e.to && k.node == node && k.line == st.line);
        if (!known) edges.push_back(std::move(e));
      }
    }
  }
  // Depth-first search from each fact; an edge back into the path closes a circle.
  std::map<std::string, int> state;  // 1: on the path, 2: done
  std::string& errors = gScript.errors;
  std::function<void(const std::string&)> visit = [&](const std::string& fact) {
    state[fact] = 1;
    auto it = reads.find(fact);
    if (it != reads.end()) {
      for (const Edge& e : it->second) {
        int s = state[e.to];
        if (s == 1) {
          errors += e.node->source + ":" + std::to_string(e.line) + " " + fact + " reads {" + e.to +
                    "}, which grows without end\n";
        } else if (s == 0) {
          visit(e.to);
        }
      }
    }
    state[fact] = 2;
  };
  for (const auto& [fact, edges] : reads) {
    if (state[fact] == 0) visit(fact);
  }
}

// Reports every reference by name that leads nowhere. Nodes are visited in name order so the
// text is the same from run to run.
void CrossCheck() {
  std::vector<const TalkNode*> order;
  order.reserve(gScript.nodes.size());
  for (const auto& [name, node] : gScript.nodes) order.push_back(&node);
  std::sort(order.begin(), order.end(), [](const TalkNode* a, const TalkNode* b) { return a->name < b->name; });
  std::string& errors = gScript.errors;
  for (const TalkNode* node : order) {
    for (const TalkBranch& b : node->branches) {
      if (b.target != "back" && !HasNode(b.target)) {
        errors += node->source + ": " + node->name + " -> missing " + b.target + "\n";
      }
    }
    for (const TalkStep& st : node->steps) {
      std::string where = node->source + ":" + std::to_string(st.line);
      if ((st.kind == StepKind::Goto && !HasNode(st.text)) || (st.kind == StepKind::If && !HasNode(st.text2))) {
        errors += where + " missing node\n";
      }
      if (st.kind == StepKind::Pick || st.kind == StepKind::Call) {
        for (const std::string& name : st.args) {
          if (!HasNode(name)) errors += where + " pick missing " + name + "\n";
        }
      }
    }
  }
  for (const TalkBranch& b : gScript.globalBranches) {
    if (!HasNode(b.target)) errors += "global -> missing " + b.target + "\n";
  }
  CheckTemplateGrowth(order);
  for (const Conversation& c : gScript.conversations) {
    if (!HasNode(c.start)) errors += "conv " + c.name + " start missing\n";
    if (!c.handoff.empty() && !HasNode(c.handoff)) errors += "conv " + c.name + " handoff missing\n";
  }
}

}  // namespace

bool LoadTalkScripts(const std::string& folder) {
  gScript.nodes.clear();
  gScript.conversations.clear();
  gScript.globalBranches.clear();
  gScript.errors.clear();

  if (!LoadLexicon(plat::JoinPath(folder, "lexicon.txt"))) {
    gScript.errors += "no lexicon\n";
    return false;
  }
  std::string index;
  if (!plat::ReadWholeFile(plat::JoinPath(folder, "index.txt"), &index)) {
    gScript.errors += "no index.txt\n";
    return false;
  }
  std::vector<std::string> names;
  int32_t indexLine = 0;
  ForEachLine(index, [&](std::string_view raw) {
    ++indexLine;
    if (IsOverlongLine(raw, cIndexLineMax)) {
      gScript.errors += "index.txt:" + std::to_string(indexLine) + ": line of " + std::to_string(raw.size()) +
                        " bytes is longer than " + std::to_string(cIndexLineMax) + "\n";
      return;
    }
    std::string line = TrimLine(raw);
    if (!line.empty() && line[0] != '#') names.push_back(std::move(line));
  });

  if (names.empty()) {
    gScript.errors += "index.txt lists no scripts\n";
    return false;
  }
  size_t loaded = 0;
  for (const std::string& name : names) {
    std::string path = plat::JoinPath(folder, name);
    std::string data;
    plat::FileFailure why;
    if (!plat::ReadWholeFile(path, &data, plat::cReadLimitDefault, &why)) {
      gScript.errors += (why.missing ? "missing " + path : "cannot read " + path + ": " + why.reason) + "\n";
      continue;
    }
    LoadScriptText(path, data);
    ++loaded;
  }
  CrossCheck();
  // An index whose every script is missing leaves the game without a story: that is a failed
  // load, not a clean one with a few messages.
  return loaded > 0;
}

const TalkNode* FindTalkNode(std::string_view name) {
  auto it = gScript.nodes.find(std::string(name));
  return it == gScript.nodes.end() ? nullptr : &it->second;
}

const std::vector<Conversation>& GetConversations() { return gScript.conversations; }

const std::vector<TalkBranch>& GetGlobalBranches() { return gScript.globalBranches; }

std::string GetTalkLoadErrors() { return gScript.errors; }

std::string TrimLine(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  size_t end = text.size();
  while (end > begin) {
    char c = text[end - 1];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitAndTrim(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    size_t cut = text.find(sep, pos);
    if (cut == std::string_view::npos) {
      out.push_back(TrimLine(text.substr(pos)));
      return out;
    }
    out.push_back(TrimLine(text.substr(pos, cut - pos)));
    pos = cut + 1;
  }
}
