// The palette of panels, the panel view and the menu actions, through the
// scripted user and the host's menu.
#include "LayonixID.h"
#include "MTActionComponent.h"
#include "MTPanelControlView.h"
#include "MTPanelLinks.h"
#include "MTUIIDs.h"
#include "TGenericWidgets.h"
#include "UIFixture.h"
#include "host/Menu.h"

namespace {

// Takes the panels of the first palette that is not a container as the tab list; gives an empty
// list when there is no such palette.
std::vector<WidgetID> PaletteTabs() {
    for (const auto& p : host::ui::Palettes())
        if (!p.container)
            return p.panels;
    return {};
}

// One edition case: the feature set passed to StartHost and the tab order expected for it.
struct PaletteCase {
    int32 productFS;
    std::vector<WidgetID> tabs;
};

// Seven tabs in a fixed order; kOtherTabs keeps only the first four of that same order.
const std::vector<WidgetID> kInDesignTabs = {
    kMTMainPanelWidgetID, kLBPanelWidgetID, kWBPanelWidgetID, kCBPanelWidgetID,
    kIVPanelWidgetID,     kEBPanelWidgetID, kRVPanelWidgetID};
const std::vector<WidgetID> kOtherTabs = {kMTMainPanelWidgetID, kLBPanelWidgetID, kWBPanelWidgetID,
                                          kCBPanelWidgetID};

// Lets gtest name each case by its feature set in hex, such as 0x200, instead of printing the tab
// vector.
void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << std::hex << "0x" << c.productFS;
}

class PaletteByEdition : public UITest, public testing::WithParamInterface<PaletteCase> {};

// For each feature set the host builds two palettes: a centred container first, then a closed
// palette holding the tabs.
TEST_P(PaletteByEdition, TabsInOrderCentredAndClosed) {
    StartHost(GetParam().productFS);
    EXPECT_EQ(PaletteTabs(), GetParam().tabs);
    const auto& palettes = host::ui::Palettes();
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_TRUE(palettes[0].container);
    EXPECT_TRUE(palettes[0].centred);
    EXPECT_EQ(palettes[0].tabPaneMode, 1);
    EXPECT_FALSE(palettes[1].visible);
    // Nothing is shown until the user opens a panel; then the palette opens with it.
    EXPECT_FALSE(host::ui::IsPanelShown(kMTMainPanelWidgetID));
    // Opening one tab shows that panel alone; the main panel, first in the tab order, stays
    // hidden.
    EXPECT_TRUE(fUser.OpenPanel(kLBPanelWidgetID));
    EXPECT_TRUE(host::ui::IsPanelShown(kLBPanelWidgetID));
    EXPECT_FALSE(host::ui::IsPanelShown(kMTMainPanelWidgetID));
}

// 0x100 and 0xFF00 expect all seven tabs, while 0x200 and 0x400 expect the four shared ones.
INSTANTIATE_TEST_SUITE_P(Editions, PaletteByEdition,
                         testing::Values(PaletteCase{0x100, kInDesignTabs},
                                         PaletteCase{0x200, kOtherTabs},
                                         PaletteCase{0x400, kOtherTabs},
                                         PaletteCase{0xFF00, kInDesignTabs}));

// The initializer reports type 1 and priority 100000, and registering for any plug-in ID other
// than this one adds no palette.
TEST_F(UITest, InitializerActsOnlyForThisPlugIn) {
    StartHost();
    size_t before = host::ui::Palettes().size();
    InterfacePtr<IInitializer> init(static_cast<IInitializer*>(
        host::Host::Get().Objects().CreateObject(kMTPanelInitializerBoss, IID_IINITIALIZER)));
    ASSERT_TRUE(init);
    EXPECT_EQ(init->GetType(), 1);
    EXPECT_DOUBLE_EQ(init->Priority().Value(), 100000.0);
    init->Register(0x12345, PMLocaleId());
    EXPECT_EQ(host::ui::Palettes().size(), before);

    // In InDesign a missing extra panel stops the building before the palette
    // is centred and closed; the four panels moved stay where they were put.
    host::ui::RemovePanel(kRVPanelWidgetID);
    init->Register(kLayonixPluginID, PMLocaleId());
    const auto& palettes = host::ui::Palettes();
    // The partial build still appends its two palettes after the ones counted in before: an
    // uncentred container, and a visible tab palette that already holds the first four panels.
    ASSERT_EQ(palettes.size(), before + 2);
    EXPECT_FALSE(palettes[before].centred);
    EXPECT_TRUE(palettes[before + 1].visible);
    EXPECT_EQ(palettes[before + 1].panels,
              std::vector<WidgetID>(kInDesignTabs.begin(), kInDesignTabs.begin() + 4));
    // Without one of the four, nothing is built at all.
    host::ui::RemovePanel(kWBPanelWidgetID);
    // The count stays at before + 2, because the palettes left by the partial build remain and
    // none are added.
    init->Register(kLayonixPluginID, PMLocaleId());
    EXPECT_EQ(host::ui::Palettes().size(), before + 2);
}

// Each row gives whether an action is enabled while logged off and while logged in; being logged
// in means the Username value is not empty.
TEST_F(UITest, MenuActionsFollowTheLogInState) {
    StartHost();
    struct Row {
        ActionID id;
        bool loggedOff;
        bool loggedIn;
    };
    const Row rows[] = {
        {kMTAboutActionID, true, true},           {kMTLanguageActionID, false, true},
        {kMTLogInActionID, true, true},           {kMTWipeCacheActionID, false, true},
        {kMTUseHighResActionID, false, true},     {kMTUseLowResActionID, false, true},
        {kMTChangePasswordActionID, false, true}, {kMTSettingsActionID, true, true},
    };
    std::vector<ActionID> ids;
    for (const Row& r : rows)
        ids.push_back(r.id);
    // Both passes ask for the same IDs in table order, so states[i] lines up with rows[i]; a
    // failure message names the action in hex and the log-in state.
    for (bool loggedIn : {false, true}) {
        TestHost::Set("Username", loggedIn ? "anna" : "");
        auto states = host::ui::ActionStates(ids);
        for (size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(states[i].second == kEnabledAction,
                      loggedIn ? rows[i].loggedIn : rows[i].loggedOff)
                << std::hex << rows[i].id << (loggedIn ? " logged in" : " logged off");
    }
    // A disabled entry cannot be chosen; an enabled one runs.
    TestHost::Set("Username", "");
    EXPECT_FALSE(fUser.ChooseMenu(kMTUseHighResActionID));
    host::ui::TakeFailuresSince(0);
    TestHost::Set("Username", "anna");
    EXPECT_TRUE(fUser.ChooseMenu(kMTUseHighResActionID));
    // High-res and low-res write "true" and "false" to the same UseHighRes value, so each undoes
    // the other.
    EXPECT_EQ(TestHost::Get("UseHighRes"), "true");
    EXPECT_TRUE(fUser.ChooseMenu(kMTUseLowResActionID));
    EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
}

// Calling the action component directly goes round the menu's enable check, so the log-in rule
// must also hold inside DoAction: UseHighRes keeps its "false".
TEST_F(UITest, ActionsNeedingLogInDoNothingWhenLoggedOff) {
    StartHost();
    InterfacePtr<IActionComponent> c(static_cast<IActionComponent*>(
        host::Host::Get().Objects().CreateObject(kMTActionComponentBoss, IID_IACTIONCOMPONENT)));
    ASSERT_TRUE(c);
    TestHost::Set("Username", "");
    c->DoAction(nullptr, kMTUseHighResActionID, PMPoint(), nullptr);
    EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
    // An action outside the table, and a list that is not there, change nothing.
    c->DoAction(nullptr, 0x149799, PMPoint(), nullptr);
    c->UpdateActionStates(nullptr, nullptr, PMPoint(), nullptr);
    IActionStateList list;
    list.AddAction(0x149799, kDisabled_Unselected);
    list.AddAction(kMTAboutActionID, kDisabled_Unselected);
    c->UpdateActionStates(nullptr, &list, PMPoint(), nullptr);
    // Both states are left as given: About stays disabled here even though the menu shows it
    // enabled in both log-in states.
    EXPECT_EQ(list.GetNthActionState(0), kDisabled_Unselected);
    EXPECT_EQ(list.GetNthActionState(1), kDisabled_Unselected);
    // None of these calls raised an alert or called any panel link.
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(MTPanelLinks::Log().empty());
}

TEST_F(UITest, AboutBoxAndChangePassword) {
    StartHost();
    // The answer is queued before the about box opens, since the box is modal.
    AnswerAlert(1);
    EXPECT_TRUE(fUser.ChooseMenu(kMTAboutActionID));
    ASSERT_EQ(host::Host::Get().Alerts().size(), 1u);
    const auto& about = host::Host::Get().Alerts().front();
    EXPECT_EQ(about.kind, CAlert::kModal);
    EXPECT_NE(Str(about.text).find("Layonix version 1.0"), std::string::npos) << Str(about.text);
    ASSERT_EQ(about.buttons.size(), 1u);
    EXPECT_EQ(Str(about.buttons[0]), "OK");

    TestHost::Set("Username", "anna");
    TestHost::Set("URL", "https://cms.example.com/");
    // The change-password page path is appended to the stored URL value; because that value
    // already ends in a slash, one slash sits between them.
    EXPECT_TRUE(fUser.ChooseMenu(kMTChangePasswordActionID));
    ASSERT_EQ(host::ui::OpenedURLs().size(), 1u);
    EXPECT_EQ(Str(host::ui::OpenedURLs()[0]),
              "https://cms.example.com/corvantis/login/changepassword.aspx");
}

TEST_F(UITest, InitialLoadTreesCallsTheBrowsersInOrder) {
    StartHost();
    InterfacePtr<IActionComponent> c(static_cast<IActionComponent*>(
        host::Host::Get().Objects().CreateObject(kMTActionComponentBoss, IID_IACTIONCOMPONENT)));
    // InitialLoadTrees calls each browser panel through MTPanelLinks, which records every call, so
    // the exact order below is what is checked.
    static_cast<MTActionComponent*>(c.get())->InitialLoadTrees();
    EXPECT_EQ(MTPanelLinks::Log(),
              (std::vector<std::string>{
                  "LBButtonEvents::RefreshProjectContext", "IVWidgetHelper::RefreshTV",
                  "IVWidgetHelper::EnableControlsOfMaster", "EBButtonEvents::RefreshProjectContext",
                  "WBWidgetHelper::EnableControlsOfMaster",
                  "RVWidgetHelper::EnableControlsOfSelectedItem",
                  "CBButtonEvents::RefreshProjectContext"}));
}

TEST_F(UITest, ShowingAPanelBringsButtonsUpToDate) {
    StartHost();
    // Logged off: every panel shows its logged-off buttons.
    EXPECT_TRUE(fUser.OpenPanel(kLBPanelWidgetID));
    EXPECT_EQ(
        MTPanelLinks::Log(),
        (std::vector<std::string>{
            "MTWidgetHelper::EnableControlsOfMaster", "LBWidgetHelper::EnableControlsOfMaster",
            "CBWidgetHelper::EnableControlsOfMaster", "WBWidgetHelper::EnableControlsOfMaster",
            "IVWidgetHelper::EnableControlsOfMaster", "EBWidgetHelper::EnableControlsOfMaster",
            "CBFieldsWidgetHelper::EnableControlsOfMaster"}));
    // Logged in: only the main panel sets its language widgets, nothing else is called.
    MTPanelLinks::ClearLog();
    TestHost::Set("Username", "anna");
    EXPECT_TRUE(fUser.OpenPanel(kCBPanelWidgetID));
    EXPECT_TRUE(fUser.OpenPanel(kMTMainPanelWidgetID));
    EXPECT_TRUE(MTPanelLinks::Log().empty());
}

// ConstrainDimensions raises the width to at least 340 and the height to at least 386. Values a
// hair below the minimum pass unchanged: 339.999999995 stays as it is, while 339.9 becomes 340.
TEST_F(UITest, PanelViewKeepsTheMinimumSize) {
    StartHost();
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app->QueryPanelManager());
    IControlView* view = mgr->GetPanelFromWidgetID(kMTMainPanelWidgetID);
    ASSERT_NE(view, nullptr);
    struct Case {
        double w, h, wantW, wantH;
    };
    const Case cases[] = {{300, 500, 340, 500},
                          {339.999999995, 385.999999995, 339.999999995, 385.999999995},
                          {339.9, 385.9, 340, 386},
                          {400, 100, 400, 386}};
    for (const Case& c : cases) {
        PMPoint got = view->ConstrainDimensions(PMPoint(c.w, c.h));
        EXPECT_DOUBLE_EQ(got.X().Value(), c.wantW) << c.w;
        EXPECT_DOUBLE_EQ(got.Y().Value(), c.wantH) << c.h;
    }
    // A size above the minimum is kept as given, so the width stays 350.
    view->Resize(PMPoint(350, 400));
    EXPECT_DOUBLE_EQ(view->GetFrame().Width().Value(), 350);
}

TEST_F(UITest, WidgetHelpersEnableHideAndShow) {
    StartHost();
    // A panel and a widget of the test's own.
    auto panel = std::make_unique<host::ui::Widget>(WidgetKind::kPanel, 0x7000);
    panel->AddChild(std::make_unique<host::ui::Widget>(WidgetKind::kPanel, 0x7001))
        ->AddChild(std::make_unique<host::ui::Widget>(WidgetKind::kButton, 0x7002));
    host::ui::Widget* button = panel->Find(0x7002);
    host::ui::AddPanel(std::move(panel));
    // The middle argument enables in EnableControl but hides in HideControl; each call changes
    // only the widget's own flag, read back with IsEnabledSelf and IsVisibleSelf.
    TGenericWidgets::EnableControl(0x7002, kFalse, 0x7000);
    EXPECT_FALSE(button->IsEnabledSelf());
    TGenericWidgets::EnableControl(0x7002, kTrue, 0x7000);
    EXPECT_TRUE(button->IsEnabledSelf());
    TGenericWidgets::HideControl(0x7002, kTrue, 0x7000);
    EXPECT_FALSE(button->IsVisibleSelf());
    TGenericWidgets::HideControl(0x7002, kFalse, 0x7000);
    EXPECT_TRUE(button->IsVisibleSelf());
    // HidePanel's flag means hide, so kFalse shows the panel.
    TGenericWidgets::HidePanel(0x7000, kFalse);
    EXPECT_TRUE(host::ui::IsPanelShown(0x7000));
    TGenericWidgets::HidePanel(0x7000, kTrue);
    EXPECT_FALSE(host::ui::IsPanelShown(0x7000));
    // Missing panels and widgets end the operations silently.
    TGenericWidgets::EnableControl(0x7002, kFalse, 0x7999);
    TGenericWidgets::HideControl(0x7999, kTrue, 0x7000);
    TGenericWidgets::HidePanel(0x7999, kTrue);
    host::ui::RemovePanel(0x7000);
    // Once the panel is removed, the lookup finds nothing and the call returns without touching
    // the button.
    TGenericWidgets::HideControl(0x7002, kTrue, 0x7000);
}

} // namespace
