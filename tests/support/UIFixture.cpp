#include "UIFixture.h"

#include "MTPanelLinks.h"

void UITest::StartHost(int32 productFS) {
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
    for (const auto& a : host::Host::Get().Alerts())
        EXPECT_FALSE(a.kind == CAlert::kModal && a.answer == 0)
            << "unexpected modal alert " << Str(a.key);
    fHost.reset();
}

std::vector<std::string> UITest::Alerts() const {
    static const char* kinds[] = {"information", "warning", "error", "modal"};
    std::vector<std::string> out;
    for (const auto& a : host::Host::Get().Alerts())
        out.push_back(std::string(kinds[a.kind]) + " " + Str(a.key));
    return out;
}

void UITest::ClearAlerts() {
    host::Host::Get().Alerts().clear();
}

void UITest::Answer(RsrcID rsrc, std::function<void(host::ui::ScriptedUser&)> steps) {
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
