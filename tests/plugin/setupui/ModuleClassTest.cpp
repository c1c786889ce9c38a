/*
 * Drives the module class chooser through its setters and through mouse clicks, then compares the
 * class it reports, the checked options and the number of Change signals. Class numbers start at 1
 * and the widget arrays at 0, so class 4 is optClass[3]. Nomenclature 0 shows the first three
 * options and nomenclature 1 the other two, while a selection may sit in the hidden group.
 */
#include "plugin/setupui/XModuleClass.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

class ClassChooser : public testing::Test {
protected:
    ClassChooser()
    {
        // Shown first, because isVisible() is false for the children of a hidden window.
        chooser.show();
        QObject::connect(&chooser, &XModuleClass::Change, [this] { ++changes; });
    }

    // The captions of the options that can be seen.
    QStringList visibleOptions() const
    {
        QStringList out;
        for (QLabel* l : chooser.lblClass)
            if (l->isVisible())
                out << l->text();
        return out;
    }

    XModuleClass chooser;
    int changes = 0;
};

}  // namespace

TEST_F(ClassChooser, ShowsTheClassesOfOneNomenclatureAtATime)
{
    EXPECT_EQ(visibleOptions(), (QStringList{"B", "BF", "CF"}));
    chooser.setNomenclature(1);
    EXPECT_EQ(visibleOptions(), (QStringList{"Non-isolated", "Isolated"}));
    // The AAMI classes show the pictures of B and CF.
    EXPECT_EQ(chooser.imgClass[3]->pixmap().toImage(), chooser.imgClass[0]->pixmap().toImage());
    EXPECT_EQ(chooser.imgClass[4]->pixmap().toImage(), chooser.imgClass[2]->pixmap().toImage());
    // Guards the two comparisons above, which would also hold if all pictures were alike.
    EXPECT_NE(chooser.imgClass[1]->pixmap().toImage(), chooser.imgClass[0]->pixmap().toImage());
    // A nomenclature without classes hides both groups, and going back to 0 brings the first one
    // back.
    chooser.setNomenclature(2);
    EXPECT_TRUE(visibleOptions().isEmpty());
    chooser.setNomenclature(0);
    EXPECT_EQ(visibleOptions(), (QStringList{"B", "BF", "CF"}));
}

TEST_F(ClassChooser, SelectsTheOptionOfAClassInWhicheverGroupAndReportsIt)
{
    chooser.setClassID(4);
    EXPECT_EQ(chooser.ClassID(), 4);
    EXPECT_TRUE(chooser.optClass[3]->isChecked());
    EXPECT_FALSE(chooser.optClass[3]->isVisible());
    EXPECT_EQ(changes, 1);
    // The class it has already switches nothing on.
    chooser.setClassID(4);
    EXPECT_EQ(changes, 1);
    chooser.setClassID(2);
    EXPECT_EQ(chooser.ClassID(), 2);
    EXPECT_FALSE(chooser.optClass[3]->isChecked());
    EXPECT_EQ(changes, 2);
    // Numbers outside 1 to 5 clear the selection and read back as 0. Clearing sends no Change, so
    // the count stays at 2.
    for (int32_t none : {0, 6, -1}) {
        chooser.setClassID(none);
        EXPECT_EQ(chooser.ClassID(), 0) << none;
        for (QRadioButton* o : chooser.optClass)
            EXPECT_FALSE(o->isChecked()) << none;
    }
    EXPECT_EQ(changes, 2);
}

TEST_F(ClassChooser, AClickSelectsOneClassOnlyEvenBesideAHiddenSelection)
{
    chooser.setClassID(4);  // non-isolated, not shown under IEC terms
    // Drops the report of the setter above, leaving only the clicks to count.
    changes = 0;
    QTest::mouseClick(chooser.optClass[1], Qt::LeftButton);
    EXPECT_EQ(chooser.ClassID(), 2);
    // The click must also clear the option that is out of sight, or two classes would be checked
    // at once.
    EXPECT_FALSE(chooser.optClass[3]->isChecked());
    EXPECT_EQ(changes, 1);
    // The picture and the label select as the option does.
    chooser.setNomenclature(1);
    QTest::mouseClick(chooser.imgClass[4], Qt::LeftButton);
    EXPECT_EQ(chooser.ClassID(), 5);
    QTest::mouseClick(chooser.lblClass[3], Qt::LeftButton);
    EXPECT_EQ(chooser.ClassID(), 4);
    // One report for each click: option, picture and label.
    EXPECT_EQ(changes, 3);
}

TEST_F(ClassChooser, DisabledItKeepsItsSelectionAndTakesNoClick)
{
    chooser.setClassID(3);
    chooser.setEnabled(false);
    EXPECT_FALSE(chooser.Enabled());
    EXPECT_FALSE(chooser.lblClass[0]->isEnabled());
    EXPECT_FALSE(chooser.imgClass[0]->isEnabled());
    changes = 0;
    QTest::mouseClick(chooser.optClass[0], Qt::LeftButton);
    QTest::mouseClick(chooser.lblClass[1], Qt::LeftButton);
    QTest::mouseClick(chooser.imgClass[0], Qt::LeftButton);
    EXPECT_EQ(chooser.ClassID(), 3);
    EXPECT_EQ(changes, 0);
    // Enabling again restores the input without touching the selected class.
    chooser.setEnabled(true);
    EXPECT_EQ(chooser.ClassID(), 3);
    EXPECT_TRUE(chooser.Enabled());
}
