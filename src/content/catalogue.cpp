// Reading the catalogue files. Sections: value rules; reading one file (FileContext); reading one
// object (ObjectReader); the three entry kinds; reading a list; reading a file from disk; the public
// calls.

#include "content/catalogue.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "content/json_file.hpp"
#include "content/json_locations.hpp"

namespace content {
namespace {

using Json = nlohmann::json;

// ---- Value rules ----------------------------------------------------------------------------------

struct NumberRule {
  double min = 0.0;
  double max = 0.0;
  bool aboveMin = false;  // min itself is refused
  // Spliced into messages after "expected ", for a wrong value as well as a missing key, so it has
  // to read as a noun phrase and state the same limits as min and max.
  std::string_view expected;
};

// With aboveMin false both ends are accepted: 3 and 7 pass, 2.99 and 7.01 are refused.
constexpr NumberRule kPocketDiameterRule{3.0, 7.0, false, "a number from 3 to 7 cm"};
constexpr NumberRule kScoreBonusRule{1.0, 100.0, false, "a number from 1 to 100"};
constexpr NumberRule kForceAccuracyRule{0.0, 100.0, false, "a number from 0 to 100 (percent)"};
// The opponent's search tries every step along its baseline (about 4.4 units), so its time grows as
// the step shrinks: 0.05 already takes twice as long as the shipped boards' finest step, 0.1.
constexpr NumberRule kSweepOffsetRule{
    0.05, 1.0, false,
    "a number from 0.05 to 1 (world units; the opponent's search takes longer the smaller the step)"};
constexpr NumberRule kUnitRule{0.0, 1.0, false, "a number from 0 to 1"};
constexpr NumberRule kGrainSpacingRule{0.1, 5.0, false, "a number from 0.1 to 5 cm"};
constexpr NumberRule kFrameWidthRule{4.0, 12.0, false, "a number from 4 to 12 cm"};

// Limits for ObjectReader::WholeNumber. It forms max + 1 to stand for numbers too large to hold
// and narrows accepted ones to 32 bits, so max must stay below the 64-bit maximum and both limits
// must fit an int32.
struct WholeNumberRule {
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::string_view expected;
};

constexpr WholeNumberRule kSweepAngleRule{1, 10, "a whole number of degrees from 1 to 10"};

constexpr std::string_view kTextExpected = "a text that is not blank";
constexpr std::string_view kColourExpected = "a colour \"#rrggbb\"";
constexpr std::string_view kObjectExpected = "an object";

// One spelling the file may use and the enum value it stands for. Choice compares names exactly,
// so "Star" does not match "star".
template <typename Enum>
struct ChoiceName {
  std::string_view name;
  Enum value;
};

// Choice lists the names in this order when it reports a value outside the table.
constexpr std::array<ChoiceName<CentreDesign>, 6> kCentreDesigns{{
    {"plain", CentreDesign::kPlain},
    {"rings", CentreDesign::kRings},
    {"star", CentreDesign::kStar},
    {"rose", CentreDesign::kRose},
    {"lotus", CentreDesign::kLotus},
    {"compass", CentreDesign::kCompass},
}};
constexpr std::array<ChoiceName<StrikerPattern>, 5> kStrikerPatterns{{
    {"plain", StrikerPattern::kPlain},
    {"rings", StrikerPattern::kRings},
    {"star", StrikerPattern::kStar},
    {"stripes", StrikerPattern::kStripes},
    {"flower", StrikerPattern::kFlower},
}};
constexpr std::array<ChoiceName<RingStyle>, 3> kRingStyles{{
    {"none", RingStyle::kNone},
    {"single", RingStyle::kSingle},
    {"double", RingStyle::kDouble},
}};

// A value as the file has it, short enough for a one-line message.
std::string Shown(const Json& value) {
  return JsonExcerpt(value);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// An empty text counts as blank too, since the search then finds no character and returns npos.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Turns "#rrggbb" into channels from 0 to 1, in either letter case: "#ff8000" gives 255/255 = 1,
// 128/255 = 0.502 and 0.
std::optional<glm::vec3> ParseColour(std::string_view text) {
  // The length is checked before any character is read; it also guarantees two digits for each of
  // the three channels below.
  if (text.size() != 7 || text[0] != '#') {
    return std::nullopt;
  }
  glm::vec3 colour{};
  for (int channel = 0; channel < 3; ++channel) {
    // The digit pairs start at offsets 1, 3 and 5, just after the '#'.
    const char* first = text.data() + 1 + 2 * channel;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(first, first + 2, value, 16);
    // from_chars stops without an error at the first character that is not a hex digit, so "1g"
    // would read as 1; requiring the end to be reached refuses it.
    if (error != std::errc{} || end != first + 2) {
      return std::nullopt;
    }
    colour[channel] = static_cast<float>(value) / 255.0f;
  }
  return colour;
}

// Edit distance between two keys, ignoring case: how far a typo is from the key meant.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    // Row zero: building the first j characters of b from nothing takes j insertions.
    previous[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Reducing the first i characters of a to nothing takes i deletions.
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    // The finished row becomes the previous one, which is why the result is read from previous.
    // That also holds when a is empty and the loop never runs: the answer is then b's length.
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// "~1" back to '/' and "~0" back to '~'.
std::string UnescapePointerToken(std::string_view token) {
  std::string key;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '~' && i + 1 < token.size()) {
      // The increment consumes the character after '~', so each escape is decoded once: "~01"
      // becomes "~1" and not "/". A '~' at the very end is copied as it is.
      key.push_back(token[++i] == '1' ? '/' : '~');
    } else {
      key.push_back(token[i]);
    }
  }
  return key;
}

// Makes "file:line: what". A line of 0 means the fault has no place in the file, and the number is
// then left out.
std::string FormatError(const std::filesystem::path& file, int line, std::string_view what) {
  std::string text = file.string();
  if (line > 0) {
    text += ':';
    text += std::to_string(line);
  }
  text += ": ";
  text += what;
  return text;
}

// ---- Reading one file -----------------------------------------------------------------------------

// The file being read: where its values are, and the faults found in it so far.
class FileContext {
 public:
  // Only a reference to the locations is kept, so they must outlive this object; LoadList holds
  // them in its parse result for that long.
  FileContext(std::filesystem::path file, const JsonLocations& locations)
      : file_(std::move(file)), locations_(locations) {}

  // A fault at the value `pointer` names (or, if the text has no such value, the nearest enclosing one).
  void Report(std::string_view pointer, std::string_view what) {
    const int line = LineOf(pointer);
    errors_.push_back(CatalogueError{file_, line, FormatError(file_, line, what)});
  }

  [[nodiscard]] const JsonLocations& Locations() const { return locations_; }

  // The faults in line order (they are found entry by entry, field by field).
  std::vector<CatalogueError> TakeErrors() {
    // The sort is stable because several faults can share a line, such as the missing keys of one
    // object, and these should stay in the order they were found.
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const CatalogueError& a, const CatalogueError& b) { return a.line < b.line; });
    // The list is moved out, so this is called once, after the whole file has been read.
    return std::move(errors_);
  }

 private:
  // Shortens the pointer one step at a time until the text has a place for it: "/3/look/shine",
  // then "/3/look", then "/3", then the empty pointer, which is the whole document.
  int LineOf(std::string_view pointer) const {
    std::string current(pointer);
    while (true) {
      if (const std::optional<int> line = locations_.LineOf(current)) {
        return *line;
      }
      if (current.empty()) {
        return 1;
      }
      current.erase(current.rfind('/'));
    }
  }

  std::filesystem::path file_;
  const JsonLocations& locations_;
  std::vector<CatalogueError> errors_;
};

// ---- Reading one object ---------------------------------------------------------------------------

// Reads the members of one object, each getter checking one key. Whatever the getters were not asked
// for is an unknown key; whatever they asked for and did not find is missing. A getter that meets a
// fault reports it and leaves its target as it was, returning false.
class ObjectReader {
 public:
  // `entry` names the catalogue entry in messages ("board 3"); `fieldPrefix` is prepended to keys
  // ("look." for the members of a board's look).
  ObjectReader(FileContext& file, const Json& object, std::string pointer, std::string entry,
               std::string fieldPrefix)
      : file_(file),
        object_(object),
        pointer_(std::move(pointer)),
        entry_(std::move(entry)),
        fieldPrefix_(std::move(fieldPrefix)) {}

  // Stores the text exactly as written; spaces around it are kept.
  bool Text(std::string_view key, std::string& target) {
    const Json* value = Take(key, kTextExpected);
    if (value == nullptr) {
      return false;
    }
    // The type is tested first because get_ref throws when the value is not a string.
    if (!value->is_string() || IsBlank(value->get_ref<const std::string&>())) {
      return Wrong(key, kTextExpected, *value);
    }
    target = value->get<std::string>();
    return true;
  }

  bool Number(std::string_view key, const NumberRule& rule, float& target) {
    const Json* value = Take(key, rule.expected);
    if (value == nullptr) {
      return false;
    }
    // Whole numbers pass as well, so 5 and 5.0 are equally good here.
    if (!value->is_number()) {
      return Wrong(key, rule.expected, *value);
    }
    const double number = value->get<double>();
    const bool aboveMin = rule.aboveMin ? number > rule.min : number >= rule.min;
    // The limits are compared in double, before the value is narrowed to float, so rounding cannot
    // move a number across a limit.
    if (!aboveMin || number > rule.max) {
      return Wrong(key, rule.expected, *value);
    }
    target = static_cast<float>(number);
    return true;
  }

  bool WholeNumber(std::string_view key, const WholeNumberRule& rule, std::int32_t& target) {
    const Json* value = Take(key, rule.expected);
    if (value == nullptr) {
      return false;
    }
    // This asks how the number is written, not what it is worth: 5 is accepted and 5.0 is refused.
    if (!value->is_number_integer()) {
      return Wrong(key, rule.expected, *value);
    }
    // Whole numbers that are not negative are kept unsigned, and may exceed what a signed one holds.
    const bool fitsSigned =
        !value->is_number_unsigned() ||
        value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A number beyond the signed range would turn negative if converted, so it is replaced by one
    // just past the limit: for sweepAngle, 18446744073709551615 becomes 11 and fails the test
    // below. The message still shows the value from the file.
    const std::int64_t number = fitsSigned ? value->get<std::int64_t>() : rule.max + 1;
    if (number < rule.min || number > rule.max) {
      return Wrong(key, rule.expected, *value);
    }
    target = static_cast<std::int32_t>(number);
    return true;
  }

  bool Colour(std::string_view key, glm::vec3& target) {
    const Json* value = Take(key, kColourExpected);
    if (value == nullptr) {
      return false;
    }
    // A value that is not a string takes the same path as a malformed colour, so both get one
    // message.
    const std::optional<glm::vec3> colour =
        value->is_string() ? ParseColour(value->get_ref<const std::string&>()) : std::nullopt;
    if (!colour.has_value()) {
      return Wrong(key, kColourExpected, *value);
    }
    target = *colour;
    return true;
  }

  template <typename Enum, std::size_t N>
  bool Choice(std::string_view key, const std::array<ChoiceName<Enum>, N>& choices, Enum& target) {
    // Built before the lookup because a missing key is reported with the same list of choices.
    std::string expected = "one of";
    for (const ChoiceName<Enum>& choice : choices) {
      // Comparing addresses recognises the first choice, which takes a space in front instead of a
      // comma: one of "none", "single", "double".
      expected += (&choice == choices.data() ? " " : ", ") + Quoted(choice.name);
    }
    const Json* value = Take(key, expected);
    if (value == nullptr) {
      return false;
    }
    if (value->is_string()) {
      for (const ChoiceName<Enum>& choice : choices) {
        if (value->get_ref<const std::string&>() == choice.name) {
          target = choice.value;
          return true;
        }
      }
    }
    // Reached by a value that is not a string and by a string that matches none of the names.
    return Wrong(key, expected, *value);
  }

  // Reads the object under `key` with `read(ObjectReader&)`, then checks its keys. False when the
  // member is missing or not an object.
  template <typename Read>
  bool Object(std::string_view key, Read&& read) {
    const Json* value = Take(key, kObjectExpected);
    if (value == nullptr) {
      return false;
    }
    if (!value->is_object()) {
      return Wrong(key, kObjectExpected, *value);
    }
    // The nested reader carries the full path and prefix along, so a colour inside "whitePuck" is
    // reported as "look.whitePuck.colour" at its own line.
    ObjectReader member(file_, *value, JsonLocations::MemberPointer(pointer_, key), entry_,
                        fieldPrefix_ + std::string(key) + ".");
    // The callback has to ask for its keys before Finish runs, since Finish treats keys nobody
    // asked for as unknown. A fault inside the member is reported there and does not make this
    // call return false.
    read(member);
    member.Finish();
    return true;
  }

  // A fault that concerns the value under `key` as a whole (checked against other fields).
  void ReportField(std::string_view key, std::string_view what) {
    file_.Report(JsonLocations::MemberPointer(pointer_, key), Field(key) + ": " + std::string(what));
  }

  // Reports the keys given twice, the unknown ones (with the key probably meant) and the missing ones.
  void Finish() {
    // The list covers the whole file, so each reader picks out the keys that belong to its own
    // object.
    for (const DuplicateJsonKey& duplicate : file_.Locations().DuplicateKeys()) {
      const std::size_t slash = duplicate.pointer.rfind('/');
      // What stands before the last slash must be exactly this object's pointer: "/3/look/shine"
      // belongs to "/3/look" and not to "/3".
      if (duplicate.pointer.compare(0, slash, pointer_) != 0 || slash != pointer_.size()) {
        continue;  // another object's
      }
      // Pointers escape '/' and '~' in keys; the message shows the key as the file spells it.
      const std::string name = UnescapePointerToken(std::string_view(duplicate.pointer).substr(slash + 1));
      file_.Report(duplicate.pointer, Field(name) + ": given twice (first on line " +
                                          std::to_string(duplicate.firstLine) + "); keep one");
    }
    // Marks missing keys already offered as the meaning of a typo. They are not reported again as
    // missing, so a misspelt key gives one message instead of two.
    std::vector<bool> suggested(missing_.size(), false);
    for (auto member = object_.begin(); member != object_.end(); ++member) {
      const std::string& key = member.key();
      if (std::find(known_.begin(), known_.end(), key) != known_.end()) {
        continue;
      }
      std::string what = Field(key) + ": unknown key; ";
      // Only missing keys are candidates, so a key the object already has is not suggested.
      const std::optional<std::size_t> meant = ClosestMissing(key);
      if (meant.has_value()) {
        suggested[*meant] = true;
        what += "did you mean " + Quoted(missing_[*meant].key) + "?";
      } else {
        what += "expected one of";
        // The list holds the keys in the order the getters asked for them, the missing ones
        // included.
        for (std::size_t i = 0; i < known_.size(); ++i) {
          what += (i == 0 ? " " : ", ") + Quoted(known_[i]);
        }
      }
      file_.Report(JsonLocations::MemberPointer(pointer_, key), what);
    }
    for (std::size_t i = 0; i < missing_.size(); ++i) {
      if (!suggested[i]) {
        // A missing key has no place in the text, so the fault is put on the object that lacks it.
        file_.Report(pointer_, Field(missing_[i].key) + ": missing; expected " + missing_[i].expected);
      }
    }
  }

 private:
  struct MissingKey {
    std::string key;
    std::string expected;
  };

  // The common first step of the getters: notes that the key is known, then looks it up. Null
  // means it was missing, which Finish will report, so the getter just returns false. The pointer
  // leads into the parsed document and is valid only while that lives.
  const Json* Take(std::string_view key, std::string_view expected) {
    // Noted before the lookup, so that an absent key still counts as one the object may have.
    known_.emplace_back(key);
    const auto found = object_.find(std::string(key));
    if (found == object_.end()) {
      missing_.push_back(MissingKey{std::string(key), std::string(expected)});
      return nullptr;
    }
    return &*found;
  }

  // Returns false in every case, so a getter can report and leave with a single return, its target
  // untouched.
  bool Wrong(std::string_view key, std::string_view expected, const Json& value) {
    file_.Report(JsonLocations::MemberPointer(pointer_, key),
                 Field(key) + ": expected " + std::string(expected) + ", got " + Shown(value));
    return false;
  }

  // Names a field for messages, for instance: board 3 "look.shine".
  std::string Field(std::string_view key) const {
    return entry_ + " " + Quoted(fieldPrefix_ + std::string(key));
  }

  // The missing key an unknown one is a typo of: at most two edits away (one for short keys), nearest first.
  std::optional<std::size_t> ClosestMissing(std::string_view unknown) const {
    std::optional<std::size_t> best;
    std::size_t bestDistance = 0;
    for (std::size_t i = 0; i < missing_.size(); ++i) {
      // Two edits change half of a four-letter key, which would match unrelated words: "node" is 2
      // from "name" and is not taken for it.
      const std::size_t limit = missing_[i].key.size() <= 4 ? 1 : 2;
      const std::size_t distance = EditDistance(unknown, missing_[i].key);
      // The strict comparison lets the key asked for first win when two are equally near.
      if (distance <= limit && (!best.has_value() || distance < bestDistance)) {
        best = i;
        bestDistance = distance;
      }
    }
    return best;
  }

  FileContext& file_;
  // Referenced, not copied: the parsed document must outlive the reader.
  const Json& object_;
  std::string pointer_;
  std::string entry_;
  std::string fieldPrefix_;
  std::vector<std::string> known_;
  std::vector<MissingKey> missing_;
};

// ---- The three entry kinds ------------------------------------------------------------------------

// "<a>x<b> cm", both numbers; nullopt when the text has another form.
std::optional<std::pair<double, double>> ParseSquareSize(std::string_view text) {
  constexpr std::string_view kUnit = " cm";
  // The text must be longer than the unit, so at least one character is left for the sizes.
  if (text.size() <= kUnit.size() || text.substr(text.size() - kUnit.size()) != kUnit) {
    return std::nullopt;
  }
  text.remove_suffix(kUnit.size());
  // Splits at the first 'x'. A second one ends up in the right-hand part, where the number check
  // refuses it.
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) {
    return std::nullopt;
  }
  const auto number = [](std::string_view part) -> std::optional<double> {
    double value = 0.0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The number has to fill its whole part, so "86 x86 cm" is refused for the space before the
    // 'x', and "86x cm" for its empty right side.
    if (part.empty() || error != std::errc{} || end != part.data() + part.size()) {
      return std::nullopt;
    }
    return value;
  };
  const std::optional<double> width = number(text.substr(0, cross));
  const std::optional<double> depth = number(text.substr(cross + 1));
  if (!width.has_value() || !depth.has_value()) {
    return std::nullopt;
  }
  return std::pair{*width, *depth};
}

// "%g" drops trailing zeros and keeps six significant digits: 86.0 gives "86" and 85.5 gives
// "85.5".
std::string FormatCentimetres(double value) {
  std::array<char, 32> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%g", value);
  return buffer.data();
}

// The equipment screen shows `boardDimen` as the board's size; it must be the size the frame makes.
void CheckBoardDimen(ObjectReader& entry, const BoardSpec& board) {
  // Leaves room for a rounded text and for the frame width having been stored as a float, whose
  // conversion back to double is not exact.
  constexpr double kToleranceCm = 0.05;
  // The frame runs along both sides, so its width counts twice: a 74 cm surface in a 6 cm frame
  // makes 74 + 2 × 6 = 86, and the text must be "86x86 cm".
  const double side =
      static_cast<double>(kPlayingSurfaceCm) + 2.0 * static_cast<double>(board.look.frameWidth);
  // A text of another form gives no size and falls through to the same message as a wrong size.
  const std::optional<std::pair<double, double>> size = ParseSquareSize(board.boardDimen);
  if (size.has_value() && std::abs(size->first - side) <= kToleranceCm &&
      std::abs(size->second - side) <= kToleranceCm) {
    return;
  }
  const std::string expected = FormatCentimetres(side) + "x" + FormatCentimetres(side) + " cm";
  entry.ReportField("boardDimen", "expected " + Quoted(expected) + " (the " +
                                      FormatCentimetres(static_cast<double>(kPlayingSurfaceCm)) +
                                      " cm playing surface in a " +
                                      FormatCentimetres(static_cast<double>(board.look.frameWidth)) +
                                      " cm frame, \"look.frameWidth\"), got " + Quoted(board.boardDimen));
}

// The getters' results are mostly ignored on purpose: a fault does not stop the reading, so one
// run reports the faults of the whole entry.
void ReadBoard(ObjectReader& entry, BoardSpec& board) {
  entry.Text("name", board.name);
  const bool dimenRead = entry.Text("boardDimen", board.boardDimen);
  entry.Text("difficulty", board.difficulty);
  entry.Number("pocketDiameter", kPocketDiameterRule, board.pocketDiameter);
  entry.Number("scoreBonus", kScoreBonusRule, board.scoreBonus);
  entry.Number("forceAccuracy", kForceAccuracyRule, board.forceAccuracy);
  entry.Number("sweepOffset", kSweepOffsetRule, board.sweepOffset);
  entry.WholeNumber("sweepAngle", kSweepAngleRule, board.sweepAngle);
  // Stays false when "look" is missing or not an object, because the callback that sets it then
  // never runs.
  bool frameRead = false;
  entry.Object("look", [&](ObjectReader& look) {
    BoardLook& target = board.look;
    look.Colour("surfaceColour", target.surfaceColour);
    look.Colour("frameColour", target.frameColour);
    look.Colour("lineColour", target.lineColour);
    look.Colour("accentColour", target.accentColour);
    look.Colour("pocketNetColour", target.pocketNetColour);
    look.Number("grainStrength", kUnitRule, target.grainStrength);
    look.Number("grainSpacing", kGrainSpacingRule, target.grainSpacing);
    frameRead = look.Number("frameWidth", kFrameWidthRule, target.frameWidth);
    look.Choice("centreDesign", kCentreDesigns, target.centreDesign);
  });
  // Both values must have been read from the file. Otherwise the check would compare a default and
  // add a misleading second message to the fault already reported.
  if (dimenRead && frameRead) {
    CheckBoardDimen(entry, board);
  }
}

void ReadStriker(ObjectReader& entry, StrikerSpec& striker) {
  entry.Text("name", striker.name);
  entry.Object("look", [&](ObjectReader& look) {
    look.Colour("baseColour", striker.look.baseColour);
    look.Colour("accentColour", striker.look.accentColour);
    look.Choice("pattern", kStrikerPatterns, striker.look.pattern);
    look.Number("shine", kUnitRule, striker.look.shine);
  });
}

void ReadPuckSet(ObjectReader& entry, PuckSetSpec& puckSet) {
  entry.Text("name", puckSet.name);
  entry.Object("look", [&](ObjectReader& look) {
    // Makes the reading callback for one puck. It refers to the puck inside puckSet, which
    // outlives the calls below.
    const auto readPuck = [](PuckLook& puck) {
      return [&puck](ObjectReader& reader) {
        reader.Colour("colour", puck.colour);
        reader.Colour("ringColour", puck.ringColour);
      };
    };
    look.Object("whitePuck", readPuck(puckSet.look.whitePuck));
    look.Object("blackPuck", readPuck(puckSet.look.blackPuck));
    look.Object("redPuck", readPuck(puckSet.look.redPuck));
    look.Choice("ringStyle", kRingStyles, puckSet.look.ringStyle);
    look.Number("shine", kUnitRule, puckSet.look.shine);
  });
}

// ---- Reading a list -------------------------------------------------------------------------------

struct ListKind {
  // The singular names an entry in messages, followed by its index; the plural goes with the
  // count.
  std::string_view singular;  // "board"
  std::string_view plural;    // "boards"
  std::size_t count;
};

template <typename Item, typename Read>
std::vector<Item> ReadList(FileContext& file, const Json& root, const ListKind& kind, Read read) {
  std::vector<Item> items;
  const std::string countText = std::to_string(kind.count) + " " + std::string(kind.plural);
  if (!root.is_array()) {
    file.Report("", "expected a list of " + countText + ", got " + Shown(root));
    return items;
  }
  // A wrong count is reported but the reading goes on, so faults in the entries that are there
  // still come out in the same run.
  if (root.size() != kind.count) {
    file.Report("", "expected exactly " + countText + ", found " + std::to_string(root.size()));
  }
  // Maps each name to the entry that used it first. A later entry does not replace it, so a third
  // use of a name also points back to the first.
  std::unordered_map<std::string, std::size_t> firstWithName;
  for (std::size_t index = 0; index < root.size(); ++index) {
    const std::string pointer = JsonLocations::ElementPointer("", index);
    // Entries are counted from 0: the first is "board 0".
    const std::string entry = std::string(kind.singular) + " " + std::to_string(index);
    const Json& element = root[index];
    if (!element.is_object()) {
      file.Report(pointer, entry + ": expected " + std::string(kObjectExpected) + ", got " + Shown(element));
      // The entry is left out, so later items no longer sit at their file index. This does not
      // reach callers, as LoadCatalogue gives out no catalogue once a fault was reported.
      continue;
    }
    ObjectReader reader(file, element, pointer, entry, "");
    Item item;
    read(reader, item);
    reader.Finish();
    // Entries left without a name are skipped here, so they are not reported as duplicates of one
    // another.
    if (!item.name.empty()) {
      const auto [first, inserted] = firstWithName.emplace(item.name, index);
      if (!inserted) {
        file.Report(JsonLocations::MemberPointer(pointer, "name"),
                    entry + " \"name\": " + Quoted(item.name) + " is already the name of " +
                        std::string(kind.singular) + " " + std::to_string(first->second));
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

// ---- Reading a file from disk ---------------------------------------------------------------------

template <typename Item, typename Read>
std::vector<Item> LoadList(const std::filesystem::path& path, const ListKind& kind, Read read,
                           std::vector<CatalogueError>& errors) {
  // Has to live until the end of the function: the file context and the readers refer to its
  // locations and values.
  const JsonFileResult parsed = ReadJsonFile(path);
  // A file that could not be read has no lines, hence the 0; with nothing to examine the list
  // stays empty.
  if (parsed.readFailure.has_value()) {
    errors.push_back(
        CatalogueError{path, 0, FormatError(path, 0, "cannot read the file: " + *parsed.readFailure)});
    return {};
  }
  // Broken JSON leaves no values to check, so its one syntax fault is the only one reported for
  // the file.
  if (parsed.syntax.has_value()) {
    const int line = parsed.syntax->line;
    errors.push_back(
        CatalogueError{path, line, FormatError(path, line, "not valid JSON: " + parsed.syntax->message)});
    return {};
  }
  FileContext file(path, parsed.locations);
  std::vector<Item> items = ReadList<Item>(file, parsed.value, kind, read);
  // Taken after ReadList has finished and added behind the faults of files read earlier, so lines
  // are in order within a file and files in the order they were loaded.
  for (CatalogueError& error : file.TakeErrors()) {
    errors.push_back(std::move(error));
  }
  return items;
}

}  // namespace

// One fault per line with no newline at the end; empty when there are no faults.
std::string CatalogueResult::Message() const {
  std::string message;
  for (const CatalogueError& error : errors) {
    if (!message.empty()) {
      message += '\n';
    }
    message += error.text;
  }
  return message;
}

CatalogueResult LoadCatalogue(const std::filesystem::path& directory) {
  CatalogueResult result;
  Catalogue catalogue;
  // The three lists are read even if an earlier one had faults, so one call reports on the three
  // files together.
  try {
    catalogue.boards = LoadList<BoardSpec>(directory / kBoardsFile, {"board", "boards", kBoardCount},
                                           ReadBoard, result.errors);
    catalogue.strikers = LoadList<StrikerSpec>(
        directory / kStrikersFile, {"striker", "strikers", kStrikerCount}, ReadStriker, result.errors);
    catalogue.puckSets = LoadList<PuckSetSpec>(
        directory / kPuckSetsFile, {"puck set", "puck sets", kPuckSetCount}, ReadPuckSet, result.errors);
  } catch (const nlohmann::json::exception& error) {
    // Every access above is checked first, so this is a fault of the reader itself; still, no exception
    // leaves the loader.
    result.errors.push_back(CatalogueError{directory, 0, FormatError(directory, 0, error.what())});
  }
  // All or nothing: a single fault in one file withholds the whole catalogue, so callers never see
  // half-read entries.
  if (result.errors.empty()) {
    result.catalogue = std::move(catalogue);
  }
  return result;
}

std::filesystem::path CatalogueDirectory(const std::optional<std::string>& assetDirVariable) {
  // A variable that is set but empty counts as not set; the directory built into the program
  // through the CARROM_ASSET_DIR macro is used instead.
  const std::filesystem::path assets = assetDirVariable.has_value() && !assetDirVariable->empty()
                                           ? std::filesystem::path(*assetDirVariable)
                                           : std::filesystem::path(CARROM_ASSET_DIR);
  return assets / "catalogue";
}

CatalogueResult LoadDefaultCatalogue() {
  // In quotes this is the name of the environment variable; the macro of the same name is not
  // expanded inside a string.
  const char* variable = std::getenv("CARROM_ASSET_DIR");
  // getenv gives null for an unset variable, and a std::string must not be made from null, so that
  // case is passed on as nullopt.
  return LoadCatalogue(
      CatalogueDirectory(variable != nullptr ? std::optional<std::string>(variable) : std::nullopt));
}

}  // namespace content
