/*
 * Gives UI tests a host that can be restarted per product. TearDown checks the scripted-user
 * failures and the unused and unanswered modal alerts, but only when StartHost made a host. Answer
 * queues a dialog's steps on a fresh ScriptedUser, run when the dialog with that resource is
 * shown.
 */
#include "UIFixture.h"

#include "MTPanelLinks.h"

void UITest::StartHost(int32 productFS) {
    // The old host goes first: its destructor resets the shared host, which would otherwise end
    // the session the new host has just started.
    fHost.reset();
    fHost = std::make_unique<TestHost>(productFS);
    MTPanelLinks::ClearLog();
}

void UITest::TearDown() {
    if (!fHost)
        return;
    host::ui::CheckAnswersUsed();
    std::string failures;
    for (const auto& f : host::ui::Failures())
        failures += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(host::Host::Get().PendingModalAnswers(), 0u) << "unused alert answers";
    // Counted as they were shown: the alert log keeps only the newest.
    std::string unanswered;
    for (const PMString& key : host::Host::Get().UnansweredModalKeys())
        unanswered += " " + Str(key);
    EXPECT_EQ(host::Host::Get().UnansweredModals(), 0u) << "unexpected modal alert" << unanswered;
    fHost.reset();
}

std::vector<std::string> UITest::Alerts() const {
    return AlertLines();
}

void UITest::ClearAlerts() {
    host::Host::Get().Alerts().clear();
}

void UITest::Answer(RsrcID rsrc, std::function<void(host::ui::ScriptedUser&)> steps) {
    // The steps are copied into the queued answer, so the caller's function may go out of scope
    // before the dialog appears.
    host::ui::QueueDialogAnswer(rsrc, [steps] {
        host::ui::ScriptedUser user;
        steps(user);
    });
}

std::vector<std::string> UITest::Rows(WidgetID tree) const {
    std::vector<std::string> out;
    for (const auto& r : fUser.RowsOf(tree))
        out.push_back(Str(r));
    return out;
}

std::string Str(const PMString& s) {
    return s.GetUTF8String();
}
