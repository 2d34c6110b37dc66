// The collector of the shape and WordArt factories' notices during a read:
// every kind of notice in the program's words, each said once, and the
// handlers from before back when the read ends.
#include "design/ShapeNotices.h"
#include "document/EtikettFiler.h"
#include "foundation/Localizer.h"
#include "shapes/AutoShape.h"
#include "shapes/WordartTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(ShapeNotices, EachNoticeIsSaidOnceInTheProgramsWords) {
    std::vector<std::string> before;
    SetShapeNoticeHandler([&](const std::string& m) { before.push_back(m); });
    SetWANoticeHandler([&](const std::string& m) { before.push_back(m); });
    QStringList shown;
    SetSkippedPlacesHandler([&](const QString& m) { shown << m; });
    {
        // Built after the handlers above, it takes their place until the block ends.
        const TShapeNotices notices;
        TWATransformFactory warps;
        TAutoShapeFactory shapes;
        const auto square = [] { return AutoShapeFactory().CreateShape("TRechteckShape"); };
        // Gives the name that the loop registers again in capitals: names clash without regard to
        // case, and the notice shows the spelling of the later call.
        shapes.RegisterShape("TRechteckShape", square);
        // Six notices arise in two passes; Text() must keep three, in the order in which they
        // first came.
        for (int twice = 0; twice < 2; ++twice) {
            // "TKäferShape" in Windows-1252, as a stored class name comes.
            AutoShapeFactory().CreateShape("TK\xE4" "ferShape");
            warps.RegisterTransform("twordarttransform", [] { return std::make_unique<TWordartTransform>(); });
            shapes.RegisterShape("TRECHTECKSHAPE", square);
        }
        const QStringList expected{LocalizedFormat("IDS_UNKNOWNSHAPE", {QString::fromUtf8("TKäferShape")}),
                                   LocalizedFormat("IDS_DUPLICATEWORDART", {QStringLiteral("twordarttransform")}),
                                   LocalizedFormat("IDS_DUPLICATESHAPE", {QStringLiteral("TRECHTECKSHAPE")})};
        EXPECT_EQ(notices.Text(), expected.join(u'\n'));
        // Both sides above would also agree on a bare text key, so this makes sure that real words
        // were found.
        for (const QString& line : expected) EXPECT_FALSE(line.startsWith(QStringLiteral("IDS_"))) << line.toStdString();
        EXPECT_EQ(TShapeNotices::Localized("a notice of another form"), QStringLiteral("a notice of another form"));

        // With an empty message the heading comes first; a given message goes before it with a
        // blank line between.
        notices.ReportWith(QString(), QStringLiteral("Kopf"));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Kopf\n") + expected.join(u'\n')});
        shown.clear();
        notices.ReportWith(QStringLiteral("Beschädigt"), QStringLiteral("Kopf"));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Beschädigt\n\nKopf\n") + expected.join(u'\n')});
    }
    EXPECT_TRUE(before.empty()) << "the collector took every notice";
    // A new factory already holds this name, so one registration is a duplicate and gives the
    // first notice; the unknown shape gives the second.
    TWATransformFactory().RegisterTransform("TWordartTransform", [] { return std::make_unique<TWordartTransform>(); });
    AutoShapeFactory().CreateShape("TUnbekannt");
    EXPECT_EQ(before.size(), 2u) << "the handlers from before are back";

    shown.clear();
    {
        const TShapeNotices quiet;
        quiet.ReportWith(QString(), QStringLiteral("Kopf"));
    }
    EXPECT_TRUE(shown.isEmpty()) << "nothing to say, no message";
    // The handlers refer to locals of this test, so they are taken off before those go out of
    // scope.
    SetShapeNoticeHandler(nullptr);
    SetWANoticeHandler(nullptr);
    SetSkippedPlacesHandler({});
}
