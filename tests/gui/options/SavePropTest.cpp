/*
 * Tests a property store that binds named properties of child widgets to sections and keys of an
 * INI-style file, then saves or loads them. The fixture builds a form holding a check box, a spin
 * box and a line edit. It puts the store on that form with autosave off and points it at a file in
 * a fresh temporary directory. Each test adds bindings to Props, calls SaveProps or LoadProps, and
 * then compares the file's bytes or the widgets' values. By default the section is the widget's
 * object name and the key is the property name; lines end in CRLF and a blank line follows each
 * section.
 */
#include "gui/options/SaveProp.h"

#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with the kinds of controls the program binds, and a store over a fresh file.
class SavePropTest : public testing::Test {
protected:
    SavePropTest() {
        form.setObjectName(QStringLiteral("Form"));
        isp = new TIniSaveProps(&form); // made first, so it outlives the controls it binds
        // With autosave on, the owner going away saves (see AutomaticLoadAndSave); it is off here
        // so that tearing down the form writes nothing after a test's expectations have run.
        isp->setAutoSave(false);
        // The file does not exist yet, and DuplicateWritesFailOutsideTheSave relies on that.
        isp->FileName = file;
        chkLC = make<QCheckBox>("chkLC");
        chkLC->setChecked(true);
        updPWDigit = make<QSpinBox>("updPWDigit");
        updPWDigit->setRange(0, 100);
        updPWDigit->setValue(8);
        txtUseMark = make<QLineEdit>("txtUseMark");
        // The backslash and symbols must come back unchanged: the first test expects them written
        // unescaped on the Text= line.
        txtUseMark->setText(QStringLiteral("!#$%\\@"));
    }

    // Parented to the form, so the form deletes it; its object name becomes the default section
    // name.
    template <class W> W* make(const char* name) {
        auto* w = new W(&form);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    // Raw bytes in and out, so tests can check exact CRLF layout and feed hand-written files.
    void store(const std::string& text) { writeBytes(file, text); }
    std::string stored() { return readBytes(file); }

    TempDir dir;
    std::filesystem::path file = dir / "data" / "option.dat";
    QWidget form;
    TIniSaveProps* isp;
    QCheckBox* chkLC;
    QSpinBox* updPWDigit;
    QLineEdit* txtUseMark;
};

} // namespace

TEST_F(SavePropTest, SavesAndLoadsBindingsUnderDefaultSectionsAndKeys) {
    isp->Props.add(chkLC, QStringLiteral("Checked"));
    isp->Props.add(updPWDigit, QStringLiteral("Position"));
    isp->Props.add(txtUseMark, QStringLiteral("Text"));
    isp->SaveProps();
    // Sections follow binding order, each closed by a blank line; the checked box is written as 1.
    EXPECT_EQ(stored(), "[chkLC]\r\nChecked=1\r\n\r\n[updPWDigit]\r\nPosition=8\r\n\r\n"
                        "[txtUseMark]\r\nText=!#$%\\@\r\n\r\n");

    chkLC->setChecked(false);
    updPWDigit->setValue(3);
    txtUseMark->setText(QStringLiteral("ア"));
    // Loading overwrites the three changed values with what the save wrote.
    isp->LoadProps();
    EXPECT_TRUE(chkLC->isChecked());
    EXPECT_EQ(updPWDigit->value(), 8);
    EXPECT_EQ(txtUseMark->text(), QStringLiteral("!#$%\\@"));
}

TEST_F(SavePropTest, ReadsNumbersAsTheStoreDoesAndKeepsWhatIsMissing) {
    isp->Props.add(chkLC, QStringLiteral("Checked"));
    isp->Props.add(updPWDigit, QStringLiteral("Position"));
    isp->Props.add(txtUseMark, QStringLiteral("Text"));
    store("[chkLC]\r\nChecked=abc\r\n[UPDPWDIGIT]\r\nposition=0x1F4\r\n");
    // Raised first, since the fixture's range of 0 to 100 would clamp the loaded 500.
    updPWDigit->setMaximum(1000);
    isp->LoadProps();
    EXPECT_FALSE(chkLC->isChecked());    // "abc" reads as 0
    EXPECT_EQ(updPWDigit->value(), 500); // hexadecimal, section and key in any case
    EXPECT_EQ(txtUseMark->text(), QStringLiteral("!#$%\\@")); // no section: designed value
}

TEST_F(SavePropTest, CollidingBindingsAreNumberedAndSectionNamesHonoured) {
    TProp& first = isp->Props.add(chkLC, QStringLiteral("Checked"));
    // Binding the same widget and property again does not replace the first binding; the second
    // gets the numbered key Checked1.
    TProp& second = isp->Props.add(chkLC, QStringLiteral("Checked"));
    TProp& options =
        isp->Props.add(updPWDigit, QStringLiteral("Position"), QStringLiteral("Options"));
    EXPECT_EQ(first.ActualKey(), QStringLiteral("Checked"));
    EXPECT_EQ(second.ActualKey(), QStringLiteral("Checked1"));
    EXPECT_EQ(options.section(), QStringLiteral("Options"));
    EXPECT_EQ(options.key(), QStringLiteral("Position"));
    // A boolean property counts as Ordinal, like the integer Position.
    EXPECT_EQ(first.valueKind(), ValueKind::Ordinal);
    EXPECT_EQ(first.displayName(), QStringLiteral("chkLC.Checked"));
    isp->SaveProps();
    // Both keys share the chkLC section; the spin box is written under Options instead of
    // updPWDigit.
    EXPECT_EQ(stored(),
              "[chkLC]\r\nChecked=1\r\nChecked1=1\r\n\r\n[Options]\r\nPosition=8\r\n\r\n");
}

TEST_F(SavePropTest, InvalidBindingsAreSkipped) {
    TProp& missing = isp->Props.add(chkLC, QStringLiteral("NoSuchProperty"));
    EXPECT_TRUE(missing.PropName().isEmpty()); // a component without it empties the name
    TProp& disabled = isp->Props.add(updPWDigit, QStringLiteral("Position"));
    disabled.setEnabled(false);
    auto* gone = make<QCheckBox>("gone");
    // The binding outlives its widget; deleting the widget leaves Compo null instead of a dangling
    // pointer.
    TProp& dead = isp->Props.add(gone, QStringLiteral("Checked"));
    delete gone;
    EXPECT_EQ(dead.Compo(), nullptr);
    // None of the three bindings writes a line, so the file ends up with no text.
    isp->SaveProps();
    EXPECT_EQ(stored(), "");
}

TEST_F(SavePropTest, DuplicateWritesFailOutsideTheSave) {
    isp->Props.add(chkLC, QStringLiteral("Checked"));
    try {
        // Section and key differ only in case from the bound pair, and that still counts as a
        // duplicate; nothing reaches the file.
        isp->WriteInteger("CHKLC", "checked", 0);
        ADD_FAILURE() << "no error";
    } catch (const SavePropError& e) {
        EXPECT_STREQ(e.what(), "セクション名 CHKLC とキー名 checked の組み合わせが重複しています");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    isp->WriteInteger("chkLC", "Other", 5); // another key is fine, written at once
    EXPECT_EQ(stored(), "[chkLC]\r\nOther=5\r\n\r\n");

    // The save writes the bound key itself; a handler after the save is checked again, and
    // the file still gets what the save wrote.
    isp->OnAfterSave = [](TCustomSaveProps& s) { s.WriteInteger("chkLC", "Checked", 0); };
    EXPECT_THROW(isp->SaveProps(), SavePropError);
    EXPECT_EQ(stored(), "[chkLC]\r\nOther=5\r\nChecked=1\r\n\r\n");
    // The saving flag is cleared even though SaveProps left by an exception.
    EXPECT_FALSE(isp->saving());
}

TEST_F(SavePropTest, SaveDuringLoadWritesNothing) {
    isp->Props.add(updPWDigit, QStringLiteral("Position"));
    store("[updPWDigit]\r\nPosition=42\r\n");
    // Each value change during the load asks for a save, which must write nothing while loading.
    QObject::connect(updPWDigit, &QSpinBox::valueChanged, [&] { isp->SaveProps(); });
    std::vector<std::string> events;
    isp->OnBeforeLoad = [&](TCustomSaveProps&) {
        events.push_back("before");
        // The exception from OnBeforeLoad is swallowed and the load still goes on.
        throw std::runtime_error("swallowed");
    };
    isp->OnAfterLoad = [&](TCustomSaveProps& s) {
        events.push_back(s.loading() ? "after, loading" : "after");
    };
    isp->LoadProps();
    EXPECT_EQ(updPWDigit->value(), 42);
    // Byte for byte what store() wrote, with no blank line added, so no save touched the file.
    EXPECT_EQ(stored(), "[updPWDigit]\r\nPosition=42\r\n");
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after, loading"}));
    EXPECT_FALSE(isp->loading());
}

TEST_F(SavePropTest, FindKeysHandsValuesToTheEvents) {
    store("[Found]\r\na=12\r\nb=0X1f\r\nc=text\r\nd=\r\n=x\r\ne=$10\r\nf=later\r\n[Other]\r\nz="
          "1\r\n");
    // Section names match ignoring case; Missing has no section and reports nothing.
    isp->FindKeys = QStringList{QStringLiteral("found"), QStringLiteral("Missing")};
    std::vector<std::string> seen;
    isp->OnFindOrdValue = [&](TCustomSaveProps&, const std::string& section, const std::string& key,
                              int value, bool&) {
        seen.push_back(section + ":" + key + "=" + std::to_string(value));
    };
    isp->OnFindStrValue = [&](TCustomSaveProps&, const std::string&, const std::string& key,
                              const std::string& value, bool& Continue) {
        seen.push_back(key + "='" + value + "'");
        Continue = value != "text";
    };
    isp->LoadProps();
    // a=12 is a number; b=0X1f reads as 31; c=text is no number and goes to the string event,
    // which clears Continue, so d, e, f are never reported. The section passed is "found" as
    // listed, not "Found" from the file, and [Other] is not listed.
    EXPECT_EQ(seen, (std::vector<std::string>{"found:a=12", "found:b=31", "c='text'"}));
}

TEST_F(SavePropTest, ObjectsAreKeptAsNumberedLines) {
    store("[Form]\r\nFont0=old\r\nFont1=longer earlier text\r\nKept=1\r\n");
    QFont font = form.font();
    font.setFamily(QStringLiteral("IPAGothic"));
    font.setPixelSize(17);
    form.setFont(font);
    // A font is an object, stored as numbered lines Font0, Font1 and so on.
    isp->Props.add(&form, QStringLiteral("Font"));
    isp->SaveProps();
    const std::string text = stored();
    EXPECT_EQ(text.find("Font1"), std::string::npos); // the section was emptied first
    // Kept goes too, although no binding names it.
    EXPECT_EQ(text.find("Kept"), std::string::npos);
    EXPECT_NE(text.find("Font0=IPAGothic"), std::string::npos);

    form.setFont(QFont());
    isp->LoadProps();
    EXPECT_EQ(form.font().family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(form.font().pixelSize(), 17);
    // Writing an object directly rather than through the save raises logic_error.
    EXPECT_THROW(isp->WriteObject("Form", "Font", &form, *isp->Props[0].access()),
                 std::logic_error);
}

TEST_F(SavePropTest, WindowPlacementNeedsAWindowAndComesBack) {
    // This store's owner is a check box, not a window.
    TIniSaveProps onControl(chkLC);
    try {
        onControl.setRestorePlacement(int(TRestoreKind::Enabled));
        ADD_FAILURE() << "no error";
    } catch (const SavePropError& e) {
        EXPECT_STREQ(e.what(), "Owner が TForm でないと設定できません");
    }
    // The refused setting leaves the value at 0.
    EXPECT_EQ(onControl.RestorePlacement(), 0);
    // Off so that this store writes nothing when it goes out of scope.
    onControl.setAutoSave(false);

    isp->setRestorePlacement(int(TRestoreKind::Enabled));
    form.setGeometry(120, 80, 300, 200);
    isp->SaveProps();
    // Right and bottom are edges, not sizes: 120+300=420 and 80+200=280; a normal window has state
    // 0.
    EXPECT_EQ(stored(), "[WindowPlacement]\r\nFormLeft=120\r\nFormTop=80\r\nFormRight=420\r\n"
                        "FormBottom=280\r\nFormState=0\r\n\r\n");
    form.setGeometry(0, 0, 10, 10);
    isp->LoadProps();
    EXPECT_EQ(form.geometry(), QRect(120, 80, 300, 200));

    // Without all five values nothing is applied; a maximised state needs AllowMaximize.
    store("[WindowPlacement]\r\nFormLeft=1\r\nFormTop=2\r\nFormRight=50\r\nFormBottom=60\r\n");
    isp->LoadProps();
    // FormState is missing, so the geometry stays as loaded before.
    EXPECT_EQ(form.geometry(), QRect(120, 80, 300, 200));
    store("[WindowPlacement]\r\nFormLeft=1\r\nFormTop=2\r\nFormRight=51\r\nFormBottom="
          "62\r\nFormState=2\r\n");
    isp->LoadProps();
    EXPECT_FALSE(form.isMaximized());
    // The rectangle is still applied: width 51-1=50, height 62-2=60.
    EXPECT_EQ(form.geometry(), QRect(1, 2, 50, 60));
}

TEST_F(SavePropTest, AutomaticLoadAndSave) {
    store("[chkLC]\r\nChecked=0\r\n");
    {
        QWidget owner;
        auto* auto_ = new TIniSaveProps(&owner);
        auto_->FileName = file;
        auto* box = new QCheckBox(&owner);
        box->setObjectName(QStringLiteral("chkLC"));
        box->setChecked(true);
        auto_->Props.add(box, QStringLiteral("Checked"));
        // Called by hand here to run the automatic load.
        auto_->Loaded(); // AutoLoad is on from the start
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
    } // AutoSave is on from the start: the owner going away saves
    EXPECT_EQ(stored(), "[chkLC]\r\nChecked=1\r\n\r\n");
    EXPECT_EQ(TProps::listingTitles(), (QStringList{"Property", "Section", "Key"}));
}
