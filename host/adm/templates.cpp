/*
 * Turns dialog descriptions into DialogTemplate values along two paths: ParseDialogResource walks
 * the binary form with Reader, and ParseRcDialogs cuts .rc text into tokens and hands them to
 * RcParser. Both readers remember a failure in a flag and go on with placeholder values, so the
 * result counts only when the function answers true; on false, `out` may hold a partly read
 * template. Items come out in source order with their class as text and their raw style, from
 * which kind() works out what each one is.
 */
#include "host/adm/templates.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace host {

const char* KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::PushButton: return "push button";
    case ItemKind::DefaultPushButton: return "default push button";
    case ItemKind::RadioButton: return "radio button";
    case ItemKind::CheckBox: return "check box";
    case ItemKind::StaticText: return "static text";
    case ItemKind::GroupBox: return "group box";
    case ItemKind::Frame: return "frame";
    case ItemKind::PopupList: return "popup list";
    case ItemKind::Other: break;
  }
  return "other";
}

namespace {
// Compares without regard to ASCII case. Both names must end at the same place, so "Butt" does not
// match "Button".
bool SameName(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == '\0';
}
}  // namespace

ItemKind ItemTemplate::kind() const {
  // The low four bits of a button's style hold one number for its type, not separate flags, so
  // they are compared whole: 0x50010009 gives 9, an automatic radio button.
  std::uint32_t low = style & 0xF;
  if (SameName(windowClass, "Button")) {
    if (low == style::kPushButton) return ItemKind::PushButton;
    if (low == style::kDefPushButton) return ItemKind::DefaultPushButton;
    if (low == style::kAutoRadioButton) return ItemKind::RadioButton;
    if (low == style::kAutoCheckBox) return ItemKind::CheckBox;
    if (low == style::kGroupBox) return ItemKind::GroupBox;
    return ItemKind::Other;
  }
  if (SameName(windowClass, "Static")) {
    // Static controls keep their type in five bits. With four, a style ending in 0x17 would read
    // as 7 and pass for a black frame.
    if ((style & 0x1F) == style::kLeftText) return ItemKind::StaticText;
    if ((style & 0x1F) == style::kBlackFrame) return ItemKind::Frame;
    return ItemKind::Other;
  }
  if (SameName(windowClass, "ADM Popup List Type")) return ItemKind::PopupList;
  return ItemKind::Other;
}

// The first match wins, which matters for identifiers several items share, such as -1. The pointer
// goes into `items` and is good until that vector changes or the template goes away.
const ItemTemplate* DialogTemplate::Item(int itemId) const {
  for (const auto& item : items)
    if (item.id == itemId) return &item;
  return nullptr;
}

// ---- the binary form stored in a module ----

namespace {

// A cursor over the bytes, which must outlive it because it holds a reference. Once a read runs
// past the end, ok_ stays false, so a caller can read many fields and check once.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& b) : b_(b) {}
  bool ok() const { return ok_; }
  std::uint16_t Word() {
    if (at_ + 2 > b_.size()) return ok_ = false, 0;
    // Low byte first: 0x34 then 0x12 gives 0x1234.
    std::uint16_t v = static_cast<std::uint16_t>(b_[at_] | b_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  std::uint32_t Dword() {
    // The low half is read in a statement of its own because the two operands of | have no fixed
    // order of evaluation, and each Word() moves the cursor.
    std::uint32_t lo = Word();
    return lo | static_cast<std::uint32_t>(Word()) << 16;
  }
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  void Byte() {
    if (at_ + 1 > b_.size()) ok_ = false;
    else ++at_;
  }
  // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. This may step past the end, in
  // which case the next read fails.
  void AlignDword() { at_ = (at_ + 3) & ~static_cast<std::size_t>(3); }
  // A zero-terminated UTF-16 text, narrowed (the templates hold ASCII).
  std::string Text() {
    std::string s;
    for (std::uint16_t c = Word(); ok_ && c != 0; c = Word()) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
  }
  // A name or an ordinal: empty, 0xFFFF then a number, or a text.
  std::string NameOrOrdinal(int* ordinal) {
    *ordinal = -1;
    if (at_ + 2 > b_.size()) return ok_ = false, std::string();
    // Looks at the first word without taking it, since in the text case that word is already the
    // first character and Text() must still see it.
    std::uint16_t first = static_cast<std::uint16_t>(b_[at_] | b_[at_ + 1] << 8);
    if (first == 0) return Word(), std::string();
    if (first == 0xFFFF) {
      Word();
      *ordinal = Word();
      return std::string();
    }
    return Text();
  }
  void Skip(std::size_t n) {
    if (at_ + n > b_.size()) ok_ = false;
    else at_ += n;
  }

 private:
  const std::vector<unsigned char>& b_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

std::string PredefinedClass(int ordinal) {
  switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
  }
  // An ordinal without a known name stays recognisable, 0x86 as "#134", and kind() then answers
  // Other.
  return "#" + std::to_string(ordinal);
}

}  // namespace

bool ParseDialogResource(const std::vector<unsigned char>& bytes, int id, DialogTemplate* out, std::string* error) {
  *out = DialogTemplate{};
  out->id = id;
  Reader r(bytes);
  std::uint16_t first = r.Word();
  std::uint16_t second = r.Word();
  // The extended form opens with the words 1 and 0xFFFF. In the plain form the same two words are
  // the halves of the style, which is why both are read before choosing.
  bool extended = first == 1 && second == 0xFFFF;
  int count = 0;
  if (extended) {
    r.Dword();  // help id
    r.Dword();  // extended style
    out->style = r.Dword();
  } else {
    out->style = first | static_cast<std::uint32_t>(second) << 16;
    r.Dword();  // extended style
  }
  count = r.Word();
  out->x = r.Short();
  out->y = r.Short();
  out->width = r.Short();
  out->height = r.Short();
  int ordinal = 0;
  r.NameOrOrdinal(&ordinal);  // menu
  r.NameOrOrdinal(&ordinal);  // class
  out->caption = r.Text();
  // Size and font name are present only when this style bit is set; reading them regardless would
  // take the first item's bytes for a font.
  if (out->style & style::kSetFont) {
    out->pointSize = r.Word();
    if (extended) {
      r.Word();  // weight
      r.Byte();  // italic
      r.Byte();  // character set
    }
    out->font = r.Text();
  }
  // Checking ok() in the loop keeps a cut-short template with a large count from adding thousands
  // of empty items.
  for (int i = 0; i < count && r.ok(); ++i) {
    // Items start on a four-byte boundary, counted from the start of the resource, while the texts
    // before them can end on any even offset.
    r.AlignDword();
    ItemTemplate item;
    if (extended) {
      r.Dword();  // help id
      r.Dword();  // extended style
      item.style = r.Dword();
    } else {
      item.style = r.Dword();
      r.Dword();
    }
    item.x = r.Short();
    item.y = r.Short();
    item.width = r.Short();
    item.height = r.Short();
    // The plain form stores 16 bits, read as signed so that 0xFFFF becomes -1, the same value the
    // extended form gives for 0xFFFFFFFF.
    item.id = extended ? static_cast<std::int32_t>(r.Dword()) : r.Short();
    std::string cls = r.NameOrOrdinal(&ordinal);
    // NameOrOrdinal resets `ordinal` to -1 on each call, so a value of zero or more means this
    // class was given by number.
    item.windowClass = ordinal >= 0 ? PredefinedClass(ordinal) : cls;
    item.text = r.NameOrOrdinal(&ordinal);
    std::uint16_t extra = r.Word();
    r.Skip(extra);
    out->items.push_back(std::move(item));
  }
  if (!r.ok()) return *error = "dialog template " + std::to_string(id) + " is cut short", false;
  return true;
}

// ---- the .rc source ----

namespace {

struct Token {
  enum Kind { Word, Number, Text, Punct, End } kind;
  std::string text;
  long value = 0;
};

// Cuts the text into tokens and closes the list with an End token, which RcParser relies on to
// look ahead without checking bounds. Unclosed comments and texts run to the end of the input.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  bool lineStart = true;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (lineStart && c == '#') {  // preprocessor lines carry nothing the templates need
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    lineStart = false;
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (s.compare(i, 2, "/*") == 0) {
      std::size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
      continue;
    }
    if (c == '"') {
      std::string text;
      ++i;
      while (i < s.size()) {
        // A doubled quote inside a text stands for one quote, so this test must come before the
        // one for the closing quote.
        if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
          text += '"';
          i += 2;
        } else if (s[i] == '"') {
          ++i;
          break;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
          char e = s[i + 1];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
          i += 2;
        } else {
          text += s[i++];
        }
      }
      tokens.push_back({Token::Text, text});
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t end = i;
      // Base 0 accepts decimal and 0x forms. Letters that follow are taken into the same token, so
      // 0x10L has the value 16 and leaves no stray word L.
      long v = std::strtol(s.c_str() + i, nullptr, 0);
      while (end < s.size() && std::isalnum(static_cast<unsigned char>(s[end]))) ++end;
      tokens.push_back({Token::Number, s.substr(i, end - i), v});
      i = end;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) ++end;
      tokens.push_back({Token::Word, s.substr(i, end - i)});
      i = end;
      continue;
    }
    tokens.push_back({Token::Punct, std::string(1, c)});
    ++i;
  }
  tokens.push_back({Token::End, ""});
  return tokens;
}

// Names worth zero, such as BS_PUSHBUTTON and SS_LEFT, need their place here too, because Term()
// treats a name it cannot find as an error.
const std::map<std::string, long>& StyleNames() {
  static const std::map<std::string, long> names = {
      {"WS_POPUP", static_cast<long>(style::kPopup)}, {"WS_CHILD", style::kChild},
      {"WS_VISIBLE", style::kVisible}, {"WS_CAPTION", style::kCaption},
      {"WS_SYSMENU", style::kSysMenu}, {"WS_GROUP", style::kGroup},
      {"WS_TABSTOP", style::kTabStop}, {"DS_MODALFRAME", style::kModalFrame},
      {"DS_SETFONT", style::kSetFont}, {"BS_PUSHBUTTON", style::kPushButton},
      {"BS_DEFPUSHBUTTON", style::kDefPushButton}, {"BS_AUTOCHECKBOX", style::kAutoCheckBox},
      {"BS_GROUPBOX", style::kGroupBox}, {"BS_AUTORADIOBUTTON", style::kAutoRadioButton},
      {"SS_LEFT", style::kLeftText}, {"SS_BLACKFRAME", style::kBlackFrame},
  };
  return names;
}

// Reads by recursive descent with one token of look-ahead: Parse() follows the statements, while
// Value(), String() and Expect() each take one piece and report trouble through Wrong().
class RcParser {
 public:
  RcParser(std::vector<Token> tokens, std::map<std::string, long> defines, std::map<std::string, std::string> texts)
      : t_(std::move(tokens)), defines_(std::move(defines)), texts_(std::move(texts)) {}

  bool Parse(std::vector<DialogTemplate>* out, std::string* error) {
    while (Peek().kind != Token::End && ok_) {
      if (IsWord("LANGUAGE")) {
        Next();
        Value();
        Expect(",");
        Value();
        continue;
      }
      long id = Value();
      if (!IsWord("DIALOG")) return Fail("only DIALOG resources are understood", error);
      Next();
      DialogTemplate d;
      d.id = static_cast<int>(id);
      d.x = static_cast<int>(Value());
      Expect(",");
      d.y = static_cast<int>(Value());
      Expect(",");
      d.width = static_cast<int>(Value());
      Expect(",");
      d.height = static_cast<int>(Value());
      // At the end of the input neither BEGIN nor a known header word is found, so a dialog
      // without BEGIN ends in an error, not an endless loop. The loop over CONTROL statements
      // below ends the same way.
      while (ok_ && !IsWord("BEGIN")) {
        if (IsWord("STYLE")) {
          Next();
          d.style = static_cast<std::uint32_t>(Value());
        } else if (IsWord("CAPTION")) {
          Next();
          d.caption = String();
        } else if (IsWord("FONT")) {
          Next();
          d.pointSize = static_cast<int>(Value());
          Expect(",");
          d.font = String();
        } else {
          return Fail("unexpected '" + Peek().text + "' in the header of dialog " + std::to_string(id), error);
        }
      }
      Next();  // BEGIN
      while (ok_ && !IsWord("END")) {
        if (!IsWord("CONTROL")) return Fail("only CONTROL statements are understood, not '" + Peek().text + "'", error);
        Next();
        ItemTemplate item;
        item.text = String();
        Expect(",");
        item.id = static_cast<int>(Value());
        Expect(",");
        // The class goes through String() like the caption, so the source may give it as a quoted
        // text or as a name the header defines.
        item.windowClass = String();
        Expect(",");
        item.style = static_cast<std::uint32_t>(Value());
        Expect(",");
        item.x = static_cast<int>(Value());
        Expect(",");
        item.y = static_cast<int>(Value());
        Expect(",");
        item.width = static_cast<int>(Value());
        Expect(",");
        item.height = static_cast<int>(Value());
        d.items.push_back(std::move(item));
      }
      Next();  // END
      out->push_back(std::move(d));
    }
    if (!ok_) return Fail(why_, error);
    return true;
  }

 private:
  const Token& Peek() const { return t_[at_]; }
  // Answers the current token and moves on, except at End, where the cursor stays so that Peek()
  // remains valid after an error.
  const Token& Next() { return t_[at_ < t_.size() - 1 ? at_++ : at_]; }
  bool IsWord(const char* w) const { return Peek().kind == Token::Word && Peek().text == w; }
  bool Fail(const std::string& why, std::string* error) {
    *error = "dialogs.rc: " + why;
    return false;
  }
  void Wrong(const std::string& why) {
    // Keeps the first reason, since later mismatches usually follow from it.
    if (ok_) why_ = why;
    ok_ = false;
  }
  void Expect(const char* p) {
    if (Peek().kind != Token::Punct || Peek().text != p) Wrong(std::string("expected '") + p + "' before '" + Peek().text + "'");
    else Next();
  }
  std::string String() {
    if (Peek().kind == Token::Word)
      if (auto it = texts_.find(Peek().text); it != texts_.end()) return Next(), it->second;
    if (Peek().kind != Token::Text) return Wrong("expected a text before '" + Peek().text + "'"), std::string();
    return Next().text;
  }
  long Term() {
    if (Peek().kind == Token::Punct && Peek().text == "-") {
      Next();
      return -Term();
    }
    if (Peek().kind == Token::Number) return Next().value;
    if (Peek().kind == Token::Word) {
      std::string w = Next().text;
      // The header's defines are looked up before the built-in styles, so a define of the same
      // name takes precedence.
      if (auto it = defines_.find(w); it != defines_.end()) return it->second;
      if (auto it = StyleNames().find(w); it != StyleNames().end()) return it->second;
      Wrong("unknown name '" + w + "'");
      return 0;
    }
    Wrong("expected a value before '" + Peek().text + "'");
    return 0;
  }
  // Joins terms with bitwise or: WS_CHILD | WS_VISIBLE gives 0x50000000. A minus sign belongs to
  // the single term after it.
  long Value() {
    long v = Term();
    while (ok_ && Peek().kind == Token::Punct && Peek().text == "|") {
      Next();
      v |= Term();
    }
    return v;
  }

  std::vector<Token> t_;
  std::size_t at_ = 0;
  std::map<std::string, long> defines_;
  std::map<std::string, std::string> texts_;
  bool ok_ = true;
  std::string why_;
};

// The header's `#define NAME number` and `#define NAME "text"` lines.
void Defines(const std::string& header, std::map<std::string, long>* numbers, std::map<std::string, std::string>* texts) {
  std::istringstream in(header);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string hash, name, value;
    // A define without a value, such as an include guard, fails the third extraction and is
    // skipped.
    if (!(words >> hash >> name >> value) || hash != "#define") continue;
    if (value[0] == '"') {
      // The value is cut from the whole line again because >> stops at the first space. Exactly
      // two tokens, the text and End, are accepted; a trailing comment does not count, as Tokenize
      // drops it.
      std::vector<Token> t = Tokenize(line.substr(line.find('"')));
      if (t.size() == 2 && t[0].kind == Token::Text) (*texts)[name] = t[0].text;
      continue;
    }
    char* end = nullptr;
    long v = std::strtol(value.c_str(), &end, 0);
    // The whole word must be a number: -1 and 0x10 are taken, while (5) is passed over and its
    // name stays undefined.
    if (end != value.c_str() && *end == '\0') (*numbers)[name] = v;
  }
}

}  // namespace

bool ParseRcDialogs(const std::string& rcText, const std::string& headerText, std::vector<DialogTemplate>* out,
                    std::string* error) {
  out->clear();
  std::map<std::string, long> numbers;
  std::map<std::string, std::string> texts;
  // The defines must be gathered first, as the parser resolves names while it reads and takes over
  // both maps.
  Defines(headerText, &numbers, &texts);
  RcParser parser(Tokenize(rcText), std::move(numbers), std::move(texts));
  return parser.Parse(out, error);
}

}  // namespace host
