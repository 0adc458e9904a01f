// The idle rules of the recognition-attribute commands (attr_state.h).

#include <initializer_list>

#include "app/shell/attr_state.h"

namespace quvel::app::shell {
namespace {

// Works out, for the idle update of menus and toolbar, which attribute commands are greyed and
// which are checked. One Rules object reads the input once, runs its groups in turn and collects
// an entry per command; it changes neither the state nor the input. The conditions are reasons to
// grey, and they mirror what AttrCommands does: a choice it forces, such as no spaces with block
// output, is greyed here.
bool oneOf(int value, std::initializer_list<int> values) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

// Holds the often used inputs in short form: r_ for a non-zero run mode, k_ for the area kind, m_
// for the multi-language mode. Meant for a single call of all(), as out_ is never emptied.
class Rules {
 public:
  explicit Rules(const AttrRuleInput& in)
      : in_(in),
        s_(in.state),
        r_(in.runMode != 0),
        k_(in.state.areaKind),
        m_(in.multiLangMode),
        other_(isOtherLanguage(in.state.language)) {}

  std::vector<AttrCommandUi> all() {
    areaKinds();
    languages();
    layout();
    output();
    others();
    return out_;
  }

 private:
  // Callers pass the reason to grey, but the entry stores the opposite, whether the command is
  // enabled.
  void add(int command, bool greyed, bool checked = false) { out_.push_back({command, !greyed, checked}); }
  bool kindIs(std::initializer_list<int> kinds) const { return oneOf(k_, kinds); }
  bool strippedKind() const { return kindIs({kKindPicture, kKindExcluded, kKindSeparator}); }

  void areaKinds() {
    // With layout processing on and an existing area chosen, the automatic kind and
    // kKindTextPicture are not offered; layout() drops the automatic columns in the same case.
    const bool areaChosen = in_.layoutProcessing && in_.existingAreaChosen;
    for (int c = kKindAuto; c <= kKindSeparator; ++c)
      add(c, r_ || m_ == 1 || ((c == kKindAuto || c == kKindTextPicture) && areaChosen), k_ == c);
    add(41448, r_);
    add(41455, r_);
  }

  void languages() {
    add(35001, r_ || strippedKind());
    const bool noResults = !in_.anyPageRecognised;
    // Asian recognition can be entered only without results, on osKind 6 and not under automation.
    const bool asianAllowed = noResults && in_.osKind == 6 && !in_.automation;
    const int l = s_.language;
    // A language without an entry of its own, such as 35018 from the language dialog, is shown by
    // a check on kLangOther.
    const bool listed = (l >= kLangJapanese && l <= 35015) || isAsianLanguage(l);
    auto language = [&](int c) {
      const bool asian = isAsianLanguage(c);
      bool greyed = r_ || k_ == kKindPicture;
      // Leaving or entering mode 2 is barred once a page has results, in step with
      // CanSwitchFamily; mode 1 bars Asian languages altogether, as OnLanguage does.
      if (m_ == 2 && !asian && !noResults) greyed = true;
      if (m_ != 2 && asian && (!asianAllowed || m_ == 1)) greyed = true;
      const bool checked = c == kLangOther ? !listed : (c != kLangMulti && l == c);
      add(c, greyed, checked);
    };
    for (int c = kLangJapanese; c <= 35015; ++c) language(c);
    for (int c = kLangMulti; c <= kLangKorean; ++c) language(c);
  }

  void layout() {
    const bool areaChosen = in_.layoutProcessing && in_.existingAreaChosen;
    // The button, whose image attrToolBarImage takes from the columns, is greyed for all stripped
    // kinds; the single choices below are greyed for the picture kind only, but also in mode 1.
    add(41447, r_ || strippedKind());
    for (int c = kColumnsAuto; c <= kColumnsVerticalMulti; ++c) {
      const bool vertical = c == 51462 || c == 51463;
      add(c, r_ || k_ == kKindPicture || m_ == 1 || (other_ && vertical && m_ != 2) || (c == kColumnsAuto && areaChosen),
          s_.columns == c);
    }
    // Outside mode 2 OnLanguage sets these languages to horizontal, so no other direction may be
    // picked.
    for (int c = kDirAuto; c <= kDirVertical; ++c)
      add(c, r_ || k_ == kKindPicture || m_ == 1 || (other_ && m_ != 2), s_.direction == c);
    add(41452, r_ || strippedKind() || (other_ && m_ != 2));
    for (int c : {kTextColumnsAuto, kTextColumnsOne})
      add(c, r_ || kindIs({kKindTable, kKindPicture}) || m_ == 1, s_.textColumns == c);
    add(41453, r_ || kindIs({kKindTable, kKindPicture, kKindExcluded, kKindSeparator}));
    for (int c : {kTableColumnsAuto, kTableColumnsOne})
      add(c, r_ || kindIs({kKindText, kKindPicture, kKindTextPicture}) || m_ == 1, s_.tableColumns == c);
    add(41454, r_ || kindIs({kKindText, kKindPicture, kKindTextPicture, kKindExcluded, kKindSeparator}));
    for (int c : {kFieldsSeparate, kFieldsJoined}) add(c, r_, s_.fieldJoining == c);
  }

  void output() {
    for (int c = kBreakBlock; c <= kBreakNatural; ++c)
      add(c, r_ || kindIs({kKindTable, kKindPicture}) || m_ != 0 || (c == kBreakNatural && other_), s_.lineBreaks == c);
    add(41449, r_ || kindIs({kKindTable, kKindPicture, kKindExcluded, kKindSeparator}));
    for (int c : {kSpacesOutput, kSpacesNone})
      add(c, r_ || s_.lineBreaks == kBreakBlock || other_ || k_ == kKindPicture || m_ != 0, s_.spaces == c);
    // Block output greys this button except for a table area; the two space choices above are
    // greyed by it for any kind.
    add(41450, other_ || r_ || strippedKind() || (s_.lineBreaks == kBreakBlock && k_ != kKindTable));
    add(3035, s_.language != kLangMixed || r_ || strippedKind());
    // mixDegree holds 0 to 2, not a command number, hence the comparison with the offset.
    for (int d = 0; d <= 2; ++d)
      add(kMixMainlyJapanese + d, r_ || s_.language != kLangMixed || k_ == kKindPicture || m_ != 0, s_.mixDegree == d);
    const bool rubyGreyed = r_ || kindIs({kKindTable, kKindPicture, kKindExcluded, kKindSeparator}) || other_ || m_ != 0;
    add(3018, rubyGreyed);
    for (int c = kRubyDelete; c <= kRubyLeave; ++c) add(c, rubyGreyed, s_.ruby == c);
  }

  void others() {
    add(kCmdDataSeparators, r_ || strippedKind() || m_ == 1);
    add(33554, other_ || m_ == 2 || r_ || strippedKind());
    add(kAreaNumberCombo, r_ || in_.areaToolActive);
    // A text view's language word decides when there is one; a negative word means none, and the
    // stored analysis choice is used.
    const bool japanese =
        in_.textViewLanguage >= 0 ? in_.textViewLanguage == 256 : s_.analysis == kCmdAnalysisJapanese;
    add(kCmdAnalysisJapanese, m_ != 0, japanese);
    add(kCmdAnalysisEnglish, m_ != 0, !japanese);
    // In mode 1 this entry is checked and greyed at once: it shows the mode but cannot start it
    // again.
    add(kCmdWesternMode, m_ != 0, m_ == 1);
    add(kCmdAsianStart, m_ != 0 || in_.osKind != 6, m_ == 2);
    add(kCmdAsianSettingsRun, r_ || m_ == 0);
    add(kCmdAsianEndRun, r_ || m_ == 0);
  }

  // References, not copies: the input must outlive the object, which holds in attrCommandStates,
  // where the object is a temporary.
  const AttrRuleInput& in_;
  const AttrState& s_;
  const bool r_;
  const int k_;
  const int m_;
  const bool other_;
  std::vector<AttrCommandUi> out_;
};

}  // namespace

std::vector<AttrCommandUi> attrCommandStates(const AttrRuleInput& input) { return Rules(input).all(); }

}  // namespace quvel::app::shell
