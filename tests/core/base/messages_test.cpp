/*
 * Checks the message box layer without opening a window. A hook set before each test stores the
 * record of a box and returns the button held in the fixture, so a test picks the answer first,
 * calls a helper, then reads the stored records for text, title, icon, buttons and default answer.
 * The hook is global to the layer, so the fixture takes it out again afterwards.
 */
#include "core/base/Messages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jxc;

namespace {

// Records every box and answers with a fixed button.
class MessagesTest : public ::testing::Test {
 protected:
  std::vector<MessageRecord> shown;
  MsgAnswer answer = MsgAnswer::Yes;
  void SetUp() override {
    // The button is read when a box is shown, not when the hook is set, so a test may change it
    // between two calls.
    SetMessageHook([this](const MessageRecord& r) {
      shown.push_back(r);
      return answer;
    });
  }
  // The hook holds a pointer to this fixture; left in place it would be called after the fixture
  // is gone.
  void TearDown() override { SetMessageHook(nullptr); }
};

}  // namespace

TEST_F(MessagesTest, ReasonBoxJoinsMessageAndReason) {
  // The layer knows windows only as pointers it passes on; this one is never dereferenced.
  alignas(16) static char window[64];
  QWidget* const owner = reinterpret_cast<QWidget*>(window);
  ShowBoxWithReason(owner, QStringLiteral("保存失败！"), QStringLiteral("磁盘已满"));
  ShowBoxWithReason(nullptr, QStringLiteral("备份失败！"), QString(), QStringLiteral("提示："),
                    MsgIcon::Error);
  // Only the action and the reason are given; the helper adds the words between, so 删除 and 锁定
  // become 删除失败！原因：锁定.
  ShowFailure(QStringLiteral("删除"), QStringLiteral("锁定"));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, QStringLiteral("保存失败！原因：磁盘已满"));
  EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(shown[1].text, QStringLiteral("备份失败！原因："));  // empty reason
  EXPECT_EQ(shown[1].title, QStringLiteral("提示："));
  EXPECT_EQ(shown[1].icon, MsgIcon::Error);
  EXPECT_EQ(shown[2].text, QStringLiteral("删除失败！原因：锁定"));
  EXPECT_EQ(shown[2].icon, MsgIcon::Warning);
}

TEST_F(MessagesTest, QuestionsDefaultToNoExceptTheSaveOffer) {
  struct Case {
    std::function<bool()> ask;
    const char* text;
    const char* title;
    MsgAnswer def;
  };
  const std::vector<Case> cases = {
      {[] { return AskYesNo(QStringLiteral("您确信要删除该单吗?")); }, "您确信要删除该单吗?",
       "提示", MsgAnswer::No},
      {[] { return AskYesNo(QStringLiteral("您确信要导入数据吗?"), QStringLiteral("提示：")); },
       "您确信要导入数据吗?", "提示：", MsgAnswer::No},
      {[] { return ConfirmExitUnsaved(); }, "数据还没有保存，您确信要退出吗？", "提示",
       MsgAnswer::No},
      {[] { return AskSaveChanges(); }, "数据没有保存，现在保存吗？", "提示", MsgAnswer::Yes},
  };
  for (const Case& c : cases) {
    // Two boxes are expected per case, one answered Yes and one No, so the records of the case
    // before must go first.
    shown.clear();
    answer = MsgAnswer::Yes;
    EXPECT_TRUE(c.ask()) << c.text;
    answer = MsgAnswer::No;
    EXPECT_FALSE(c.ask()) << c.text;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(shown[0].title, QString::fromUtf8(c.title)) << c.text;
    EXPECT_EQ(shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(shown[0].defaultAnswer, c.def) << c.text;
  }
}

TEST_F(MessagesTest, OwnedBoxAndThreeWayQuestionPassTheAnswerThrough) {
  answer = MsgAnswer::Cancel;
  EXPECT_EQ(AskYesNoCancel(QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?")),
            MsgAnswer::Cancel);
  EXPECT_EQ(shown.back().buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(shown.back().defaultAnswer, MsgAnswer::No);
  answer = MsgAnswer::Ok;
  ShowWarning(QStringLiteral("该单已审核通过，不能删除！"));
  EXPECT_EQ(shown.back().title, QStringLiteral("提示："));
  EXPECT_EQ(shown.back().icon, MsgIcon::Warning);
  ShowBox(QStringLiteral("程序已经运行!"));  // the older form still works
  EXPECT_EQ(shown.back().title, QStringLiteral("提示"));
  EXPECT_EQ(shown.back().icon, MsgIcon::Information);
  // Ok comes back because the button was set to it above; a null owner is accepted.
  EXPECT_EQ(ShowBox(nullptr, QStringLiteral("x"), QStringLiteral("升级提示"), MsgIcon::Warning),
            MsgAnswer::Ok);
  EXPECT_EQ(shown.back().title, QStringLiteral("升级提示"));
}
