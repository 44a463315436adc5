// A host session with the plug-in for the user-interface tests: the scripted
// user, the alerts shown, and the check that nothing unexpected happened.
#pragma once
#include "TestHost.h"
#include "host/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UITest : public testing::Test {
protected:
    void StartHost(int32 productFS = 0x100);
    void TearDown() override;

    // Alerts shown so far, as "kind key".
    std::vector<std::string> Alerts() const;
    void ClearAlerts();
    // Queues a dialog answer made of scripted-user steps.
    void Answer(RsrcID rsrc, std::function<void(host::ui::ScriptedUser&)> steps);
    void AnswerAlert(int16 button) { host::Host::Get().QueueModalAnswer(button); }
    std::vector<std::string> Rows(WidgetID tree) const;

    std::unique_ptr<TestHost> fHost;
    host::ui::ScriptedUser fUser;
};

std::string Str(const PMString& s);
