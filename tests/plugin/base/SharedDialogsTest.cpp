// The shared modal dialogs: each returns its values on OK and leaves its
// arguments as they were on Cancel; the log-in dialog's checks.
#include "MTGeneralEvents.h"
#include "MTUIIDs.h"
#include "UIFixture.h"

using host::ui::ScriptedUser;

namespace {

// Starts the host before each test, and each test gets its own MTGeneralEvents. Answers are
// matched to dialogs by resource ID and used in the order they were queued. Cancel queues an
// answer that presses the Cancel button.
class DialogsTest : public UITest {
protected:
    void SetUp() override { StartHost(); }
    void Cancel(RsrcID rsrc) {
        Answer(rsrc, [](ScriptedUser& u) { u.Press(kCancelButton_WidgetID); });
    }
    MTGeneralEvents fEvents;
};

TEST_F(DialogsTest, NumberDialog) {
    // Checks that the initial value is shown as 12.5 next to its label, then accepts it.
    Answer(kMTNumEditBoxDialogRsrcID, [](ScriptedUser& u) {
        EXPECT_EQ(Str(u.TextOf(kMTNumEditWidgetID)), "12.5");
        EXPECT_EQ(Str(u.TextOf(kMTNumLabelWidgetID)), "Copies");
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_DOUBLE_EQ(fEvents.DoNumEditBoxDialog("Title", 12.5, "Copies").Value(), 12.5);

    // Text that is no number is refused and the dialog stays open.
    Answer(kMTNumEditBoxDialogRsrcID, [](ScriptedUser& u) {
        u.Type(kMTNumEditWidgetID, PMString("abc"));
        u.Press(kOKButtonWidgetID);
        EXPECT_EQ(u.Error(), "the dialog refused field 0x149732");
    });
    // This answer serves the same dialog, still open after the refusal. The single call below
    // therefore uses both answers and returns 7.
    Answer(kMTNumEditBoxDialogRsrcID, [](ScriptedUser& u) {
        u.Type(kMTNumEditWidgetID, PMString("7"));
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_DOUBLE_EQ(fEvents.DoNumEditBoxDialog("Title", 12.5, "Copies").Value(), 7.0);

    Answer(kMTNumEditBoxDialogRsrcID, [](ScriptedUser& u) {
        u.Type(kMTNumEditWidgetID, PMString("3"));
        u.Press(kCancelButton_WidgetID);
    });
    // Cancel returns -1.0 even though 3 was typed.
    EXPECT_DOUBLE_EQ(fEvents.DoNumEditBoxDialog("Title", 12.5, "Copies").Value(), -1.0);
}

TEST_F(DialogsTest, TextAndRenameDialogs) {
    // The dialog comes from the resource ID passed as the last argument and shows the default
    // text, the label and the hint.
    Answer(252, [](ScriptedUser& u) {
        EXPECT_EQ(Str(u.TextOf(kMTEditBoxWidgetID)), "beach");
        EXPECT_EQ(Str(u.TextOf(kMTEditLabelWidgetID)), "Search");
        EXPECT_EQ(Str(u.TextOf(kMTEditHintWidgetID)), "Words");
        u.Type(kMTEditBoxWidgetID, PMString("sea"));
        u.Press(kOKButtonWidgetID);
    });
    PMString result("unchanged");
    EXPECT_TRUE(fEvents.DoEditBoxDialog("Find", "beach", "Search", "Words", &result, 252u));
    EXPECT_EQ(Str(result), "sea");
    Answer(252, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    // A null result pointer is accepted, and OK still reports true.
    EXPECT_TRUE(fEvents.DoEditBoxDialog("Find", "beach", "Search", "Words", nullptr, 252u));
    Cancel(252);
    // Cancel returns false and leaves the earlier result, sea, in place.
    EXPECT_FALSE(fEvents.DoEditBoxDialog("Find", "beach", "Search", "Words", &result, 252u));
    EXPECT_EQ(Str(result), "sea");

    // Only the display field is edited, so the name comes back exactly as it was passed.
    Answer(kMTRenameDialogRsrcID, [](ScriptedUser& u) {
        EXPECT_EQ(Str(u.TextOf(kMTEditBoxWidgetID)), "page1");
        EXPECT_EQ(Str(u.TextOf(kMTDisplayNameWidgetID)), "Page 1");
        u.Type(kMTDisplayNameWidgetID, PMString("Cover"));
        u.Press(kOKButtonWidgetID);
    });
    PMString name("n"), display("d");
    EXPECT_TRUE(
        fEvents.DoRenameBoxDialog("Rename", "page1", "Name", "Page 1", "Display", &name, &display));
    EXPECT_EQ(Str(name), "page1");
    EXPECT_EQ(Str(display), "Cover");
    Cancel(kMTRenameDialogRsrcID);
    PMString n2("n"), d2("d");
    EXPECT_FALSE(
        fEvents.DoRenameBoxDialog("Rename", "page1", "Name", "Page 1", "Display", &n2, &d2));
    // Joining both outputs checks in one line that Cancel left each at its starting text.
    EXPECT_EQ(Str(n2) + Str(d2), "nd");
}

TEST_F(DialogsTest, DropDownDialog) {
    const std::vector<PMString> entries = {"en", "de", "nl"};
    Answer(kMTDropDownDialogRsrcID, [](ScriptedUser& u) {
        // Index 1 is preselected, so the box shows de. Choosing nl returns its index, 2, and
        // writes its text.
        EXPECT_EQ(Str(u.TextOf(kMTDropDownWidgetID)), "de");
        u.Choose(kMTDropDownWidgetID, PMString("nl"));
        u.Press(kOKButtonWidgetID);
    });
    PMString text("unchanged");
    EXPECT_EQ(fEvents.DoDropDownDialog("Language", entries, 1, "Choose", &text), 2);
    EXPECT_EQ(Str(text), "nl");
    Cancel(kMTDropDownDialogRsrcID);
    PMString kept("unchanged");
    // Cancel returns -1 and does not write to the text.
    EXPECT_EQ(fEvents.DoDropDownDialog("Language", entries, 1, "Choose", &kept), -1);
    EXPECT_EQ(Str(kept), "unchanged");
}

TEST_F(DialogsTest, IDAndNameLists) {
    Answer(kMTCreateStaticTextDialogRsrcID, [](ScriptedUser& u) {
        // The entries text alternates ID and display name between bars. The list holds only the
        // names, and the first one starts selected.
        host::ui::Widget* list = u.Find(kMTStaticListWidgetID);
        ASSERT_EQ(list->Strings().size(), 2u);
        EXPECT_EQ(Str(list->Strings()[0]), "First");
        EXPECT_EQ(list->Selected(), 0);
        u.Choose(kMTStaticListWidgetID, PMString("Second"));
        u.Type(kMTValue1WidgetID, PMString("Title"));
        u.Press(kOKButtonWidgetID);
    });
    PMString r1, r2, id("unchanged");
    EXPECT_TRUE(fEvents.DoCreateStaticTextDialog("New", "v1", "v2", "Branch",
                                                 "{A}|First|{B}|Second", &r1, &r2, &id));
    // r1 takes the typed title. r2 keeps its default, v2, because its field was not edited. id
    // gets the ID paired with the chosen name.
    EXPECT_EQ(Str(r1) + "," + Str(r2) + "," + Str(id), "Title,v2,{B}");
    // No entries: nothing is chosen and the ID stays.
    Answer(kMTCreateStaticTextDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    // An empty entries text gives a list with no entries.
    PMString id2("unchanged");
    EXPECT_TRUE(
        fEvents.DoCreateStaticTextDialog("New", "v1", "v2", "Branch", "", nullptr, nullptr, &id2));
    EXPECT_EQ(Str(id2), "unchanged");

    // The merge dialog selects by the current ID or name; an empty one means "None".
    struct Case {
        const char* current;
        int32 selected;
        const char* id;
    };
    const Case cases[] = {
        {"", 0, "{N}"}, {"{X}", 1, "{X}"}, {"Other", 1, "{X}"}, {"Missing", -1, "unchanged"}};
    for (const Case& c : cases) {
        int32 seen = -2;
        Answer(kMTMergeItemDialogRsrcID, [&](ScriptedUser& u) {
            seen = u.Find(kMTMergeListWidgetID)->Selected();
            u.Check(kMTMergeCheck2WidgetID, true);
            u.Press(kOKButtonWidgetID);
        });
        // m3 receives the chosen ID. The other four outputs get the unedited texts a, b, c and d.
        PMString m1, m2, m3("unchanged"), m4, m5;
        short c1 = 1, c2 = 0;
        EXPECT_TRUE(fEvents.DoMergeItemDialog("Merge", "a", "b", c.current, "c", "d",
                                              "{N}|None|{X}|Other", &m1, &m2, &m3, &m4, &m5, c1,
                                              c2));
        EXPECT_EQ(seen, c.selected) << c.current;
        EXPECT_EQ(Str(m3), c.id) << c.current;
        EXPECT_EQ(Str(m1) + Str(m2) + Str(m4) + Str(m5), "abcd");
        // c1 comes back as it was passed, and c2 as the answer ticked it.
        EXPECT_EQ(c1, 1);
        EXPECT_EQ(c2, 1);
    }
    Cancel(kMTMergeItemDialogRsrcID);
    PMString m1("1"), m3("3");
    short c1 = 0, c2 = 1;
    // Outputs the caller does not need may be null.
    EXPECT_FALSE(fEvents.DoMergeItemDialog("Merge", "a", "b", "", "c", "d", "{N}|None", &m1,
                                           nullptr, &m3, nullptr, nullptr, c1, c2));
    EXPECT_EQ(Str(m1) + Str(m3), "13");
    // Both flags are packed into one number: 1 means c1 stayed 0 and c2 stayed 1.
    EXPECT_EQ(c1 * 10 + c2, 1);
}

TEST_F(DialogsTest, SaveDialogReadsADisabledBox) {
    Answer(kMTSaveItemDialogRsrcID, [](ScriptedUser& u) {
        EXPECT_FALSE(u.Find(kMTSaveCheck2WidgetID)->IsEnabledSelf());
        EXPECT_FALSE(u.Check(kMTSaveCheck2WidgetID, false)); // the user cannot
        // Takes the failures recorded so far, so the refused change to the disabled box is not
        // left among them.
        host::ui::TakeFailuresSince(0);
        u.Check(kMTSaveCheck1WidgetID, false);
        u.Press(kOKButtonWidgetID);
    });
    short c1 = 1, c2 = 1;
    EXPECT_TRUE(fEvents.DoSaveItemDialog("Save", "Attributes", "Content", c1, c2, kFalse, kTrue));
    EXPECT_EQ(c1, 0);
    // The disabled box still reports its state, so c2 keeps the 1 it was shown with.
    EXPECT_EQ(c2, 1);
    Cancel(kMTSaveItemDialogRsrcID);
    short k1 = 1, k2 = 0;
    EXPECT_FALSE(fEvents.DoSaveItemDialog("Save", "Attributes", "Content", k1, k2, kFalse, kFalse));
    // 10 means k1 stayed 1 and k2 stayed 0.
    EXPECT_EQ(k1 * 10 + k2, 10);
}

TEST_F(DialogsTest, PropertyDialogsReturnTheirFields) {
    // Each answer appends "!" to every field it finds and turns the check box on.
    auto edit = [](std::vector<WidgetID> fields, WidgetID check) {
        // A check ID of 0 means the answer ticks no box.
        return [fields, check](ScriptedUser& u) {
            for (WidgetID f : fields)
                u.Type(f, u.TextOf(f) + PMString("!"));
            if (check)
                u.Check(check, true);
            u.Press(kOKButtonWidgetID);
        };
    };
    Answer(kMTMasterSnippetDialogRsrcID, edit({kMTValue1WidgetID, kMTValue2WidgetID}, 0));
    PMString a, b, unused("unused");
    EXPECT_TRUE(
        fEvents.DoMasterSnippetEditBoxDialog("M", "1", "2", "3", "4", &a, &b, &unused, nullptr));
    // Only the first two outputs are read from this dialog. The third keeps its text, and the
    // fourth may be null.
    EXPECT_EQ(Str(a) + Str(b) + Str(unused), "1!2!unused");

    Answer(kMTTextFrameDialogRsrcID,
           edit({kMTValue1WidgetID, kMTValue2WidgetID, kMTValue3WidgetID, kMTValue4WidgetID},
                kMTTextFrameCheckWidgetID));
    PMString t[4];
    short check = 0;
    EXPECT_TRUE(fEvents.DoTextFrameEditBoxDialog("T", "1", "2", "3", "4", check, &t[0], &t[1],
                                                 &t[2], &t[3], kFalse));
    EXPECT_EQ(Str(t[0]) + Str(t[1]) + Str(t[2]) + Str(t[3]), "1!2!3!4!");
    // The flag is passed by reference and comes back 1 from the ticked box.
    EXPECT_EQ(check, 1);

    Answer(kMTPageDialogRsrcID,
           edit({kMTValue1WidgetID, kMTValue2WidgetID, kMTPageValue3WidgetID, kMTPageValue4WidgetID,
                 kMTPageValue5WidgetID, kMTPageValue6WidgetID, kMTPageValue7WidgetID},
                0));
    PMString p[7];
    short pageCheck = 0;
    EXPECT_TRUE(fEvents.DoPageEditBoxDialog("P", "1", "2", "3", "4", "5", "6", "7", kTrue, &p[0],
                                            &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], pageCheck));
    std::string pages;
    for (auto& s : p)
        pages += Str(s);
    EXPECT_EQ(pages, "1!2!3!4!5!6!7!");
    // pageCheck comes back 1 although the answer ticks nothing. The flag is therefore read from
    // the dialog's box, not kept from the 0 passed in.
    EXPECT_EQ(pageCheck, 1);

    Answer(kMTDocDialogRsrcID, edit({kMTValue1WidgetID, kMTValue2WidgetID, kMTValue3WidgetID}, 0));
    PMString d[3];
    short docCheck = 1;
    EXPECT_TRUE(fEvents.DoDocEditBoxDialog("D", "1", "2", "3", docCheck, &d[0], &d[1], &d[2]));
    EXPECT_EQ(Str(d[0]) + Str(d[1]) + Str(d[2]), "1!2!3!");
    // docCheck comes back unchanged because the answer touches no box.
    EXPECT_EQ(docCheck, 1);

    // Cancel leaves every argument as it was.
    for (RsrcID r : {kMTMasterSnippetDialogRsrcID, kMTTextFrameDialogRsrcID, kMTPageDialogRsrcID,
                     kMTDocDialogRsrcID})
        Cancel(r);
    // One string is passed for every output, so a single check covers all of them.
    PMString x("x");
    short keep = 0;
    EXPECT_FALSE(fEvents.DoMasterSnippetEditBoxDialog("M", "1", "2", "3", "4", &x, &x, &x, &x));
    EXPECT_FALSE(
        fEvents.DoTextFrameEditBoxDialog("T", "1", "2", "3", "4", keep, &x, &x, &x, &x, kTrue));
    EXPECT_FALSE(fEvents.DoPageEditBoxDialog("P", "1", "2", "3", "4", "5", "6", "7", kTrue, &x, &x,
                                             &x, &x, &x, &x, &x, keep));
    EXPECT_FALSE(fEvents.DoDocEditBoxDialog("D", "1", "2", "3", keep, &x, &x, &x));
    EXPECT_EQ(Str(x), "x");
    EXPECT_EQ(keep, 0);
}

TEST_F(DialogsTest, LogInChecksItsFieldsInOrderAndMasksThePassword) {
    std::vector<std::string> refused;
    // Each answer presses OK and records the error it got, which shows the field refused at that
    // stage. The dialog stays open after every refusal.
    auto okAndNote = [&refused](ScriptedUser& u) {
        u.Press(kOKButtonWidgetID);
        refused.push_back(u.Error());
    };
    Answer(kMTLogInDialogRsrcID, okAndNote);
    Answer(kMTLogInDialogRsrcID, [&](ScriptedUser& u) {
        u.Type(kMTUserNameWidgetID, PMString("anna"));
        okAndNote(u);
    });
    std::string shown;
    Answer(kMTLogInDialogRsrcID, [&](ScriptedUser& u) {
        u.Type(kMTPasswordWidgetID, PMString("s3cret"));
        // The dialog's state is captured while the password field holds the typed text.
        shown = host::ui::DescribeState();
        okAndNote(u);
    });
    Answer(kMTLogInDialogRsrcID, [&](ScriptedUser& u) {
        // The fourth answer adds a server entry to the drop-down and picks it, after which OK is
        // accepted.
        u.Find(kMTServerDropDownWidgetID)
            ->Strings()
            .push_back(PMString("https://cms.example.com/"));
        u.Choose(kMTServerDropDownWidgetID, PMString("https://cms.example.com/"));
        okAndNote(u);
    });
    // This single call runs all four queued answers.
    EXPECT_TRUE(fEvents.DoEditBoxDialog("Log in", "", "", "", nullptr, kMTLogInDialogRsrcID));
    EXPECT_EQ(refused, (std::vector<std::string>{"the dialog refused field 0x149710",
                                                 "the dialog refused field 0x149711",
                                                 "the dialog refused field 0x149776", ""}));
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
    EXPECT_NE(shown.find("password 0x149711 (filled)"), std::string::npos) << shown;
    // The typed password is not kept in the host's Password value.
    EXPECT_EQ(TestHost::Get("Password"), "");
}

TEST_F(DialogsTest, AMissingResourceShowsNothing) {
    PMString result("unchanged");
    // No dialog is shown for this resource ID. The call returns false, result keeps its text and
    // the dialog log stays empty.
    EXPECT_FALSE(fEvents.DoEditBoxDialog("T", "t", "l", "s", &result, 9999u));
    EXPECT_EQ(Str(result), "unchanged");
    EXPECT_TRUE(host::ui::DialogLog().empty());
}

} // namespace
