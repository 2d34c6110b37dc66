/*
 * Checks the two lists of volumes and the pictures for the volume types. Both lists get
 * FakeVolumes as their source, which returns whatever UseVolumes stored last, so no test depends
 * on the drives of the machine. The volumes must therefore be set before a list is created, and
 * UpdateDrives called after a later change.
 */
#include "controls/ZRDriveListBox.h"
#include "controls/ZRDrivesList.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

using shell::VolumeType;

// Shared by all the tests here, so each list test sets it first and takes over nothing from the
// one before.
std::vector<shell::Volume> g_volumes;

std::vector<shell::Volume> FakeVolumes() { return g_volumes; }

void UseVolumes(std::vector<shell::Volume> volumes) { g_volumes = std::move(volumes); }

// Covers the cases that the lines tell apart: with and without a label, and a remote volume with
// and without a share.
std::vector<shell::Volume> MachineVolumes() {
    return {
        {"/", VolumeType::Fixed, "system", ""},
        {"/media/anna/DATEN_CD", VolumeType::CdRom, "", ""},
        {"/media/anna/STICK", VolumeType::Removable, "STICK", ""},
        {"/mnt/fotos", VolumeType::Remote, "", "//nas/fotos"},
        {"/mnt/fremd", VolumeType::Remote, "fremd", ""},
        {"/tmp", VolumeType::RamDisk, "", ""},
    };
}

QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
    return lines;
}

}  // namespace

TEST(DriveListBox, LinesShowTheRootWithTheLabelOrTheShare) {
    UseVolumes(MachineVolumes());
    TZRDriveListBox box(nullptr, FakeVolumes);
    // Labels and shares appear in capitals, and an empty label still gives its brackets. The
    // removable volume shows its root alone, and a remote one without a share falls back to the
    // label.
    EXPECT_EQ(Lines(box), QStringList({"/ [SYSTEM]", "/media/anna/DATEN_CD []", "/media/anna/STICK",
                                        "/mnt/fotos //NAS/FOTOS", "/mnt/fremd [FREMD]", "/tmp []"}));
    // At first the volume of the current folder is current.
    EXPECT_EQ(box.Drive(), VolumeOfFolder(MachineVolumes(), QDir::currentPath())->rootPath);
    ASSERT_GE(box.currentRow(), 0);
    EXPECT_EQ(box.currentItem()->data(Qt::UserRole).toString(), box.Drive());
}

TEST(DriveListBox, SettingTheDriveSelectsItsLineAndTellsOnceOnlyWhenItChanges) {
    UseVolumes(MachineVolumes());
    TZRDriveListBox box(nullptr, FakeVolumes);
    int changes = 0;
    box.OnChange = [&](TZRDriveListBox&) { ++changes; };
    box.SetDrive(QStringLiteral("/mnt/fotos"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.currentRow(), 3);
    // Setting the same drive again must stay silent, so the count remains 1.
    box.SetDrive(QStringLiteral("/mnt/fotos"));
    EXPECT_EQ(changes, 1);
    // Choosing a line, as a click or an arrow key does, makes its volume current.
    box.setCurrentRow(2);
    EXPECT_EQ(box.Drive(), QStringLiteral("/media/anna/STICK"));
    EXPECT_EQ(changes, 2);
}

TEST(DrivesList, TheTypeFilterChoosesTheLinesAndTheSelectionSurvivesARebuild) {
    UseVolumes(MachineVolumes());
    TZRDrivesList list(nullptr, FakeVolumes);
    // A labelled volume shows the label with the root in brackets, the others the root alone.
    EXPECT_EQ(Lines(list), QStringList({"system (/)", "/media/anna/DATEN_CD", "STICK (/media/anna/STICK)",
                                         "/mnt/fotos", "fremd (/mnt/fremd)", "/tmp"}));
    EXPECT_EQ(list.Drive(), QStringLiteral("/"));

    int clicks = 0;
    list.OnClick = [&](TZRDrivesList&) { ++clicks; };
    list.SetDrive(QStringLiteral("/media/anna/DATEN_CD"));
    list.SetDrive(QStringLiteral("/not/listed"));
    // The unknown root is ignored: it neither moves the selection nor counts as a click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.Drive(), QStringLiteral("/media/anna/DATEN_CD"));

    // The arrow keys choose a line as a click does.
    list.setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &down);
    EXPECT_EQ(list.Drive(), QStringLiteral("/media/anna/STICK"));
    EXPECT_EQ(clicks, 2);

    list.SetDrivesType({VolumeType::CdRom, VolumeType::Removable});
    EXPECT_EQ(Lines(list), QStringList({"/media/anna/DATEN_CD", "STICK (/media/anna/STICK)"}));
    // The selection follows the root and not the row: the stick was in row 2 and is now in row 1.
    EXPECT_EQ(list.Drive(), QStringLiteral("/media/anna/STICK"));

    // The disc is taken out: the first line is selected instead.
    UseVolumes({MachineVolumes()[2]});
    // Only the stick is left. It moves up to row 0 and is still the current drive.
    list.UpdateDrives();
    EXPECT_EQ(list.Drive(), QStringLiteral("/media/anna/STICK"));

    // With no volumes at all the rebuild must cope with having no line to select.
    UseVolumes({});
    list.UpdateDrives();
    EXPECT_EQ(list.count(), 0);
}

TEST(DriveLists, EveryTypeHasItsOwnPicture) {
    const VolumeType types[] = {VolumeType::Removable, VolumeType::Fixed, VolumeType::Remote, VolumeType::CdRom,
                                VolumeType::RamDisk};
    std::vector<QImage> pictures;
    for (const VolumeType t : types) {
        const QImage picture = DriveTypePicture(t).toImage();
        EXPECT_EQ(picture.size(), QSize(16, 16));
        // Compares the pixels with those of each earlier type, so the five types make ten pairs.
        for (const QImage& other : pictures) EXPECT_NE(picture, other);
        pictures.push_back(picture);
    }
}
