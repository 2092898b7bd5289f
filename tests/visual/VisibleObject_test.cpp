#include "visual/VisibleObject.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "visual/ControlObject.h"
#include "visual/DialogResult.h"

namespace {

TEST(DialogResult, FrameworkAnswersMapToResultCodes) {
  struct Case {
    eFrameworkAnswer answer;
    i32 result;
  };
  const Case cases[] = {
      {eFrameworkAnswer::kOk, 7},    {eFrameworkAnswer::kCancel, 8},         {eFrameworkAnswer::kYes, 3},
      {eFrameworkAnswer::kNo, 4},    {eFrameworkAnswer::kNoToAll, 6},        {eFrameworkAnswer::kYesToAll, 5},
      {eFrameworkAnswer::kOther, 2}, {static_cast<eFrameworkAnswer>(99), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogResultOf(c.answer), c.result) << static_cast<int>(c.answer);
}

TEST(DialogResult, EachKindOffersItsButtonsWithItsDefault) {
  using A = eFrameworkAnswer;
  const sDialogButtons& all = ButtonsOf(eDialogKind::kYesNoCancel);
  ASSERT_EQ(all.count, 5);
  EXPECT_EQ(all.buttons[0], A::kYes);
  EXPECT_EQ(all.buttons[1], A::kNo);
  EXPECT_EQ(all.buttons[2], A::kCancel);
  EXPECT_EQ(all.buttons[3], A::kNoToAll);
  EXPECT_EQ(all.buttons[4], A::kYesToAll);
  EXPECT_EQ(all.default_button, A::kYes);
  EXPECT_EQ(ButtonsOf(eDialogKind::kYesNo).count, 2);
  EXPECT_EQ(ButtonsOf(eDialogKind::kOkCancel).default_button, A::kOk);
  EXPECT_EQ(ButtonsOf(eDialogKind::kMessage).count, 1);
  EXPECT_TRUE(EndsQuestions(dlg::kYesToAll));
  EXPECT_TRUE(EndsQuestions(dlg::kNoToAll));
  EXPECT_FALSE(EndsQuestions(dlg::kYes));
}

TEST(VisibleObject, ShowMessageJoinsTitleAndTextWithTwoLineBreaks) {
  struct Case {
    const char16_t* title;
    const char16_t* text;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"Saving", u"3 photos saved.", u"Saving\r\n\r\n3 photos saved."},
      {u"", u"hello", u"\r\n\r\nhello"},
      {u"Title", u"", u"Title\r\n\r\n"},
  };
  for (const Case& c : cases) {
    auto platform = std::make_unique<cFakePlatform>();
    cFakePlatform* fake = platform.get();
    fake->answers = {7};
    cVisibleObject root(nullptr, std::move(platform));
    EXPECT_EQ(root.ShowMessage(c.title, c.text), 7);
    ASSERT_EQ(fake->shown.size(), 1u);
    EXPECT_EQ(fake->shown[0].kind, eDialogKind::kMessage);
    EXPECT_EQ(fake->shown[0].text, c.shown);
  }
}

TEST(VisibleObject, QuestionsAskTheirKindAndKeepTheAnswer) {
  auto platform = std::make_unique<cFakePlatform>();
  cFakePlatform* fake = platform.get();
  cVisibleObject root(nullptr, std::move(platform));
  fake->answers = {3, 6, 8};
  EXPECT_EQ(root.AskYesNo(u"Delete?"), 3);
  EXPECT_EQ(root.LastDialogResult(), 3);
  EXPECT_EQ(root.AskYesNoCancel(u"Save?"), 6);
  EXPECT_EQ(root.AskOkCancel(u"Go on?"), 8);
  EXPECT_EQ(root.LastDialogResult(), 8);
  ASSERT_EQ(fake->shown.size(), 3u);
  EXPECT_EQ(fake->shown[0].kind, eDialogKind::kYesNo);
  EXPECT_EQ(fake->shown[1].kind, eDialogKind::kYesNoCancel);
  EXPECT_EQ(fake->shown[2].kind, eDialogKind::kOkCancel);
  EXPECT_EQ(fake->shown[1].text, u"Save?");
}

TEST(VisibleObject, ResultStaysPendingUntilTheUserAnswers) {
  auto platform = std::make_unique<cFakePlatform>();
  cFakePlatform* fake = platform.get();
  cVisibleObject root(nullptr, std::move(platform));
  fake->answers = {4, 3};
  root.AskYesNo(u"first");
  i32 seen_during = 0;
  fake->during = [&] { seen_during = root.LastDialogResult(); };
  root.AskYesNo(u"second");
  EXPECT_EQ(seen_during, 2);
  EXPECT_EQ(root.LastDialogResult(), 3);
}

struct sCallbackSeen {
  i32 result = 0;
  cVisibleBase* sender = nullptr;
};

i32 RecordResult(void* context, cVisibleBase* sender, i32 result) {
  auto* seen = static_cast<sCallbackSeen*>(context);
  seen->result = result;
  seen->sender = sender;
  return 0;
}

TEST(VisibleObject, CallbackGetsTheResultAndTheDefaultCallbackComesBack) {
  auto platform = std::make_unique<cFakePlatform>();
  cFakePlatform* fake = platform.get();
  cVisibleObject root(nullptr, std::move(platform));
  fake->answers = {5, 4};
  sCallbackSeen seen;
  EXPECT_EQ(root.AskYesNoCancel(u"Overwrite?", &RecordResult, &seen), 5);
  EXPECT_EQ(seen.result, 5);
  EXPECT_EQ(seen.sender, &root);
  // After the question the object's own handler is installed again.
  sCallback<tDialogResultFn> now;
  root.GetDialogCallback(now);
  EXPECT_EQ(now.context, static_cast<void*>(static_cast<cVisibleBase*>(&root)));
  root.AskYesNo(u"again");
  EXPECT_EQ(seen.result, 5);
  EXPECT_EQ(root.LastDialogResult(), 4);
}

TEST(VisibleObject, ControlsAskThroughTheRootsWindowAndWithoutOneAnswerNone) {
  auto platform = std::make_unique<cFakePlatform>();
  cFakePlatform* fake = platform.get();
  cVisibleObject root(nullptr, std::move(platform));
  cControlObject control(&root);
  fake->answers = {4};
  EXPECT_EQ(control.AskYesNo(u"child question"), 4);
  EXPECT_EQ(fake->shown.size(), 1u);

  cVisibleObject lonely(nullptr);
  EXPECT_EQ(lonely.AskYesNo(u"nobody sees this"), dlg::kNone);
  EXPECT_EQ(lonely.ShowMessage(u"t", u"x"), dlg::kNone);
}

TEST(VisibleObject, GestureFlagIsSetBetweenBeginAndEnd) {
  cVisibleObject v(nullptr);
  EXPECT_FALSE(v.GestureInProgress());
  v.ZoomBegin(100);
  EXPECT_TRUE(v.GestureInProgress());
  v.ZoomEnd();
  EXPECT_FALSE(v.GestureInProgress());
  v.PanBegin({1, 2});
  EXPECT_TRUE(v.GestureInProgress());
  v.PanEnd();
  EXPECT_FALSE(v.GestureInProgress());
}

}  // namespace

namespace {

// Answers text input: `answer` and, on OK, `entered`.
class cTextAnswers : public cFakePlatform {
 public:
  i32 AskText(const std::u16string& prompt, std::u16string& value) override {
    asked = prompt;
    prefilled = value;
    if (answer == dlg::kOk)
      value = entered;
    else
      value = u"garbage the caller must not see";
    return answer;
  }
  i32 answer = dlg::kOk;
  std::u16string entered;
  std::u16string asked;
  std::u16string prefilled;
};

TEST(VisibleObject, AskTextChangesTheValueOnlyOnOk) {
  struct Case {
    i32 answer;
    const char16_t* value_after;
  };
  const Case cases[] = {{dlg::kOk, u"entered"}, {dlg::kCancel, u"before"}, {dlg::kNone, u"before"}};
  for (const Case& c : cases) {
    auto platform = std::make_unique<cTextAnswers>();
    cTextAnswers* answers = platform.get();
    answers->answer = c.answer;
    answers->entered = u"entered";
    cVisibleObject root(nullptr, std::move(platform));
    std::u16string value = u"before";
    EXPECT_EQ(root.AskText(u"Popup Text", value), c.answer);
    EXPECT_EQ(value, c.value_after);
    EXPECT_EQ(answers->asked, u"Popup Text");
    EXPECT_EQ(answers->prefilled, u"before");
    EXPECT_EQ(root.LastDialogResult(), c.answer);
  }
  // Without a window there is no one to ask.
  cVisibleObject alone(nullptr);
  std::u16string value = u"kept";
  EXPECT_EQ(alone.AskText(u"Popup Text", value), dlg::kNone);
  EXPECT_EQ(value, u"kept");
}

}  // namespace
