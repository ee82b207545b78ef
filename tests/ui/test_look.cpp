/*
 * Checks the look of the window by drawing it and measuring the pixels. Most tests set an
 * application-wide palette or font first, then build widgets, grab them into an image and compare
 * the contrast DrawnContrast finds there with the minimums in Look. Others compare shortened texts
 * and rectangles, or work out window sizes from plain numbers. scannedWindow() supplies a filled
 * and scanned home to the tests that need the whole window. Palette, font and sandbox are shared
 * by the tests, so cleanup() puts them back after each one.
 */
#include "ActionBar.h"
#include "AppHeader.h"
#include "BrindlewickApp.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "DarkPalette.h"
#include "DiskUsageModel.h"
#include "DrawnContrast.h"
#include "FileList.h"
#include "FileListModel.h"
#include "HighContrastPalette.h"
#include "HomeFixture.h"
#include "Look.h"
#include "OverviewView.h"
#include "Sandbox.h"
#include "Sidebar.h"
#include "SidebarRow.h"
#include "Symbols.h"
#include "UiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

using namespace UiTest;

// The desktop's colour schemes the window must read well in.
enum class Scheme { light, dark, highContrastLight, highContrastDark };
// Gives the enum the meta type by which addColumn<Scheme>() and QFETCH agree on a column's type.
Q_DECLARE_METATYPE(Scheme)

namespace {

const char* nameOf(Scheme scheme) {
    switch (scheme) {
    case Scheme::light:
        return "light";
    case Scheme::dark:
        return "dark";
    case Scheme::highContrastLight:
        return "high contrast";
    case Scheme::highContrastDark:
        return "high contrast dark";
    }
    // Reached only by a value outside the four enumerators; the switch has no default.
    return "";
}

// Black on white is the worst a small text may have as 4.5; symbols and large texts 3.
bool isLarge(const QFont& font) {
    // 14 pt counts as large from DemiBold on, while 14 pt in normal weight does not. A font sized
    // in pixels reports -1 points and so falls under the stricter minimum.
    return font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.weight() >= QFont::DemiBold);
}

} // namespace

// How the window looks on the desktop's terms: every text and symbol legible in light, dark and
// high-contrast palettes, texts shortened at their end and clear of what stands beside them at
// the desktop's font sizes, and a first size that the screen holds.
class TestLook final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // QTest runs a test once for each row its _data function adds, with init() and cleanup()
    // around every row, so a row may change the palette or font freely.
    void prominentButtonsStayLegible_data();
    void prominentButtonsStayLegible();
    void sidebarIsLegible_data();
    void sidebarIsLegible();
    void screensAreLegible_data();
    void screensAreLegible();
    void secondaryColoursHold_data();
    void secondaryColoursHold();

    void sidebarTitlesStayClearOfFigures_data();
    void sidebarTitlesStayClearOfFigures();
    void appHeaderShortensAtTheEnd_data();
    void appHeaderShortensAtTheEnd();
    void diskMapNameKeepsItsMark_data();
    void diskMapNameKeepsItsMark();

    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void windowOpensWithinItsScreen();

private:
    void useScheme(Scheme scheme);
    // A window on a home with something in a few categories, those scanned.
    std::unique_ptr<BrindlewickApp> scannedWindow();

    // The application's palette and font as they were before the first test. useScheme() and the
    // font tests replace them for the whole application, and cleanup() restores them from here.
    QPalette m_desktop;
    QFont m_font;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestLook::initTestCase() {
    useIconTheme();
    m_desktop = QApplication::palette();
    m_font = QApplication::font();
}

void TestLook::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestLook::cleanup() {
    // Comes first so that the sandbox home is removed only after settle() has reported success.
    QVERIFY(settle());
    QApplication::setPalette(m_desktop);
    QApplication::setFont(m_font);
    m_sandbox.reset();
}

// Has to be called before the widgets under test are built, as the tests here do. Scheme::light is
// the palette the application started with, not one made for the test.
void TestLook::useScheme(Scheme scheme) {
    switch (scheme) {
    case Scheme::light:
        QApplication::setPalette(m_desktop);
        break;
    case Scheme::dark:
        QApplication::setPalette(darkPalette());
        break;
    case Scheme::highContrastLight:
        QApplication::setPalette(highContrastPalette(false));
        break;
    case Scheme::highContrastDark:
        QApplication::setPalette(highContrastPalette(true));
        break;
    }
}

// Returns null when the window is not exposed or does not settle: QVERIFY returns without a value
// and so cannot be used in a function that returns one. Callers check the pointer before anything
// else.
std::unique_ptr<BrindlewickApp> TestLook::scannedWindow() {
    HomeFixture home(*m_sandbox);
    // Figures as wide as the largest a home shows ("22.2 MB" for "2.22 GB"), without writing as much.
    home.log("session.log", 3'200'000);
    home.cache("org.example.Viewer", 8'296'000);
    home.developerFolder(".gradle/caches", 22'200'000);
    // Lowers the limit for large files so that the 23.2 MB video below is listed. It is set before
    // the window is built, like the files, so that the window starts with all of it in place.
    m_sandbox->setSetting("largeFileMB", QStringLiteral("2"));
    home.userFile("Videos", "holiday.mkv", 23'200'000);
    home.trashFile("old-report.odt", 1'200'000);
    auto window = std::make_unique<BrindlewickApp>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    // The scans are started one after another and waited for together by the settle() below, so
    // the figures are in place when the window is returned.
    for (const CleanCategory category : {CleanCategory::logs, CleanCategory::caches, CleanCategory::developer,
                                         CleanCategory::largeFiles, CleanCategory::trash})
        window->content()->cleanup().scan(category);
    if (!settle())
        return {};
    return window;
}

void TestLook::prominentButtonsStayLegible_data() {
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<QString>("state");
    // Four schemes, three titles and four states make 48 rows, with tags such as "Empty Trash,
    // dark, pressed".
    for (const Scheme scheme : {Scheme::light, Scheme::dark, Scheme::highContrastLight, Scheme::highContrastDark}) {
        for (const auto& [title, destructive] :
             {std::pair{"Move to Trash", false}, std::pair{"Uninstall", false}, std::pair{"Empty Trash", true}}) {
            for (const char* state : {"at rest", "under the pointer", "pressed", "focused"})
                QTest::addRow("%s, %s, %s", title, nameOf(scheme), state)
                    << scheme << QString::fromLatin1(title) << destructive << QString::fromLatin1(state);
        }
    }
}

void TestLook::prominentButtonsStayLegible() {
    QFETCH(Scheme, scheme);
    QFETCH(QString, title);
    QFETCH(bool, destructive);
    QFETCH(QString, state);
    useScheme(scheme);
    QWidget window;
    auto* bar = new ActionBar(title, destructive, &window);
    (new QVBoxLayout(&window))->addWidget(bar);
    // With these counts the action button has to be enabled, as checked below; a disabled button
    // would be measured in its disabled look instead.
    bar->setCounts(1, 1000, 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton* button = bar->actionButton();
    QVERIFY(button->isEnabled());
    // The states are set on the button itself, so the result does not depend on where the real
    // pointer is. "at rest" matches none of the branches and leaves the button alone.
    if (state == QLatin1String("under the pointer"))
        button->setAttribute(Qt::WA_UnderMouse, true);
    else if (state == QLatin1String("pressed"))
        button->setDown(true);
    else if (state == QLatin1String("focused"))
        button->setFocus();
    // A focused button also shows its focus ring, 2 to 4 pixels in from its edge, where the face is
    // sampled: the text is measured without it, then the ring against the face.
    QWidget* ring = button->findChild<QWidget*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
    const bool focused = state == QLatin1String("focused");
    // Holds in both directions: the ring must show when the button is focused and must be absent
    // or hidden in the other three states.
    QCOMPARE(ring != nullptr && ring->isVisible(), focused);
    if (focused)
        ring->hide();
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The face above and below the text, every shade of its gradient; the text inside.
    const QRect inner = image.rect().adjusted(3, 3, -3, -3);
    // The face is a gradient, so one background colour would not do: the lighter or darker shades
    // would themselves count as ink. The text is measured against the whole set of shades.
    const std::vector<QColor> faces = DrawnContrast::faces(image, image.rect());
    const double measured = DrawnContrast::ink(image, inner, faces);
    if (focused) {
        ring->show();
        const QImage ringed = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A strip 16 pixels wide around the middle and over the rows 2, 3 and 4, where the ring
        // runs. For a button 120 wide it covers x from 52 to 67. The faces come from the image
        // without the ring, so the ring cannot be taken for part of the face.
        const QRect top(ringed.width() / 2 - 8, 2, 16, 3);
        const double ringContrast = DrawnContrast::ink(ringed, top, faces);
        QVERIFY2(ringContrast >= Look::minimumSymbolContrast, qPrintable(QString::number(ringContrast, 'f', 2)));
    }

    qInfo("%s: %.2f", QTest::currentDataTag(), measured);
    QVERIFY2(measured >= Look::minimumContrast, qPrintable(QString::number(measured, 'f', 2)));
}

void TestLook::sidebarIsLegible_data() {
    QTest::addColumn<Scheme>("scheme");
    for (const Scheme scheme : {Scheme::light, Scheme::dark, Scheme::highContrastLight, Scheme::highContrastDark})
        QTest::addRow("%s", nameOf(scheme)) << scheme;
}

void TestLook::sidebarIsLegible() {
    QFETCH(Scheme, scheme);
    useScheme(scheme);
    const std::unique_ptr<BrindlewickApp> window = scannedWindow();
    QVERIFY(window != nullptr);
    Sidebar* sidebar = window->content()->sidebar();
    // Selects one of the three rows measured below, so both a selected and an unselected ground
    // are covered.
    clickSidebar(sidebar, QStringLiteral("Logs"));
    QVERIFY(settle());
    QCOMPARE(selectedRow(sidebar), QStringLiteral("Logs"));
    sidebar->viewport()->repaint();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Item rectangles are in viewport coordinates, but the image shows the whole window. This
    // offset is added to every rectangle taken from the sidebar.
    const QPoint origin = sidebar->viewport()->mapTo(window.get(), QPoint());

    // Each row's symbol, title and figure on the row's own ground, selected or not; where the symbol
    // and the title are drawn, as the style places them.
    for (const CleanCategory category : {CleanCategory::logs, CleanCategory::caches, CleanCategory::developer}) {
        const QModelIndex index = sidebar->indexFromItem(sidebar->itemFor(Pane::makeCategory(category)));
        const QStyleOptionViewItem option = SidebarRowDelegate::drawnOption(sidebar, index);
        const QRect row = option.rect.translated(origin);
        const QRect decoration =
            sidebar->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, sidebar).translated(origin);
        QRect text = sidebar->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, sidebar).translated(origin);
        const SidebarRow* figure = window->content()->sidebarRow(category);
        QVERIFY(!figure->statusText().isEmpty());
        // The figure is drawn by a widget of its own over the row, so its left edge is the sum of
        // three offsets: viewport in window, row widget in viewport, text in row widget.
        const int figureLeft = origin.x() + figure->geometry().left() + figure->statusLeft();
        // Ends the title's area one pixel before the figure. With the figure starting at 154, the
        // title is measured up to 153; otherwise the ink of the figure could pass for that of the
        // title.
        text.setRight(std::min(text.right(), figureLeft - 1));
        // Taken per row, as the selected row has a different ground from the others.
        const QColor ground = DrawnContrast::commonest(image, row);
        const double symbol = DrawnContrast::ink(image, decoration, ground);
        const double title = DrawnContrast::ink(image, text, ground);
        const double size =
            DrawnContrast::ink(image, QRect(figureLeft, row.top(), row.right() - figureLeft, row.height()), ground);
        qInfo("%s %s: symbol %.2f, title %.2f, figure %.2f", nameOf(scheme), qPrintable(category.title()), symbol,
              title, size);
        QVERIFY2(symbol >= Look::minimumSymbolContrast, qPrintable(category.title()));
        QVERIFY2(title >= Look::minimumContrast, qPrintable(category.title()));
        QVERIFY2(size >= Look::minimumContrast, qPrintable(category.title()));
    }
    // A section's heading.
    const QRect heading = sidebar->visualItemRect(sidebarItem(sidebar, QStringLiteral("Clean Up"))).translated(origin);
    const double section = DrawnContrast::ink(image, heading, DrawnContrast::commonest(image, heading));
    qInfo("%s Clean Up heading: %.2f", nameOf(scheme), section);
    QVERIFY(section >= Look::minimumContrast);
}

void TestLook::screensAreLegible_data() {
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<int>("screen");
    for (const Scheme scheme : {Scheme::light, Scheme::dark, Scheme::highContrastLight, Scheme::highContrastDark}) {
        // The number picks the branch in screensAreLegible(): 0 scans from the overview, 1 opens
        // the large files and 2 the trash.
        QTest::addRow("overview, %s", nameOf(scheme)) << scheme << 0;
        QTest::addRow("large files, %s", nameOf(scheme)) << scheme << 1;
        QTest::addRow("trash, %s", nameOf(scheme)) << scheme << 2;
    }
}

// Every label and button the screen shows, measured where it stands in the window.
void TestLook::screensAreLegible() {
    QFETCH(Scheme, scheme);
    QFETCH(int, screen);
    useScheme(scheme);
    const std::unique_ptr<BrindlewickApp> window = scannedWindow();
    QVERIFY(window != nullptr);
    ContentView& content = *window->content();
    if (screen == 0) {
        // The overview's Scan, then the totals it shows.
        QPushButton* scan = qobject_cast<OverviewView*>(content.screen())->scanButton();
        QVERIFY(scan->isEnabled());
        // Started directly rather than by a click; the check above only makes sure that the button
        // could have been pressed.
        content.cleanup().scanAll();
        QVERIFY(settle());
    } else {
        content.nav().setPane(Pane::makeCategory(screen == 1 ? CleanCategory::largeFiles : CleanCategory::trash));
        QVERIFY(settle());
        auto* category = qobject_cast<CategoryView*>(content.screen());
        QVERIFY(category != nullptr);
        FileListModel* model = category->fileList()->fileModel();
        // Ticks the first child of the first top-level entry. Without something ticked the action
        // button could be disabled, and the loop below passes over disabled widgets.
        model->setData(model->index(0, 0, model->index(0, 0)), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(category->actionBar()->actionButton()->isEnabled());
    }
    // Carries out layouts that are still pending, so the positions read in the loop are those in
    // the image.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int measured = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Left out are hidden and disabled widgets, and those with a window of their own: they are
        // not in the grabbed image, and their position cannot be mapped into it.
        if (!widget->isVisibleTo(window.get()) || !widget->isEnabled() || widget->window() != window.get())
            continue;
        // Only the part not clipped by a parent counts, such as a label half scrolled out of its
        // list. What remains under 6 pixels either way is too little to measure.
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.width() < 6 || shown.height() < 6)
            continue;
        const QRect area = shown.translated(widget->mapTo(window.get(), QPoint()));
        QString what;
        double least = Look::minimumContrast;
        double value = 0;
        // The order of the casts matters. Symbols::Label is tried before QLabel, so that a symbol
        // which is also a QLabel gets the minimum for symbols and not the one for small text.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            what = button->text();
            const QRect inner = area.adjusted(3, 3, -3, -3);
            // As in prominentButtonsStayLegible(), push buttons are measured against all shades of
            // their face. The other kinds use the commonest colour of their area as ground.
            const std::vector<QColor> faces = DrawnContrast::faces(image, area);
            value = DrawnContrast::ink(image, inner, faces);
        } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            if (tool->text().isEmpty() && tool->icon().isNull())
                continue;
            what = tool->text();
            // A tool button that shows its icon alone is held to the minimum for symbols; one that
            // also shows text needs the stricter one.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                least = Look::minimumSymbolContrast;
            value = DrawnContrast::ink(image, area, DrawnContrast::commonest(image, area));
        } else if (auto* symbol = dynamic_cast<Symbols::Label*>(widget)) {
            what = symbol->symbol();
            least = Look::minimumSymbolContrast;
            value = DrawnContrast::ink(image, area, DrawnContrast::commonest(image, area));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().trimmed().isEmpty())
                continue; // a picture (an application's icon) or nothing
            what = label->text();
            if (isLarge(label->font()))
                least = Look::minimumSymbolContrast;
            value = DrawnContrast::ink(image, area, DrawnContrast::commonest(image, area));
        } else {
            // Containers, lists and other widgets have no single text to judge and are not
            // counted.
            continue;
        }
        ++measured;
        QVERIFY2(value >= least, qPrintable(QStringLiteral("%1 \"%2\": %3")
                                                .arg(QString::fromLatin1(widget->metaObject()->className()), what)
                                                .arg(value, 0, 'f', 2)));
    }
    // Guards against passing on nothing: if the filters above skipped nearly every widget, no
    // comparison would have failed. At least six have to be measured.
    QVERIFY(measured > 5);
}

void TestLook::secondaryColoursHold_data() {
    QTest::addColumn<Scheme>("scheme");
    for (const Scheme scheme : {Scheme::light, Scheme::dark, Scheme::highContrastLight, Scheme::highContrastDark})
        QTest::addRow("%s", nameOf(scheme)) << scheme;
    // A desktop whose placeholder text is far too faint: the secondary colour is darkened.
    QTest::addRow("faint placeholder") << Scheme::light;
}

// The faint colours hold on the window and on a list, as drawn: a translucent one over the window.
void TestLook::secondaryColoursHold() {
    QFETCH(Scheme, scheme);
    useScheme(scheme);
    QPalette palette = QApplication::palette();
    // Black at alpha 40 of 255 is about 16 % opaque. On white it comes out as a grey near 215,
    // with a contrast of only about 1.4, far below what small text needs.
    if (QByteArray(QTest::currentDataTag()) == "faint placeholder")
        palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 40));
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    for (const auto& [colour, least] : {std::pair{Look::secondary(palette), Look::minimumContrast},
                                        std::pair{Look::tertiary(palette), Look::minimumSymbolContrast},
                                        std::pair{Look::symbolAccent(palette), Look::minimumSymbolContrast}}) {
        // The colours must be opaque: the contrast of a translucent one would depend on what lies
        // beneath it, and the two comparisons below would not describe what is drawn.
        QCOMPARE(colour.alpha(), 255);
        QVERIFY2(Look::contrast(colour, window) >= least, qPrintable(colour.name()));
        QVERIFY2(Look::contrast(colour, base) >= least, qPrintable(colour.name()));
    }
    // Still fainter than the text: secondary stays secondary where the palette allows.
    QVERIFY(Look::contrast(Look::secondary(palette), base) <= Look::contrast(palette.color(QPalette::Text), base));

    // And drawn: a secondary label on the window.
    QWidget holder;
    QLabel* label = Look::label(QStringLiteral("3 of 4 selected"), Look::TextStyle::caption, QFont::Normal, &holder);
    // Both palettes are set before makeSecondary(), so that the label already carries this row's
    // palette when the call is made. In the faint row that differs from the application's.
    holder.setPalette(palette);
    label->setPalette(palette);
    Look::makeSecondary(label);
    // Leaves 4 pixels free on every side of the label, so the ground is clearly the commonest
    // colour in the image.
    holder.resize(label->sizeHint() + QSize(8, 8));
    label->move(4, 4);
    const QImage image = holder.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double drawn = DrawnContrast::ink(image, image.rect(), DrawnContrast::commonest(image, image.rect()));
    qInfo("%s secondary label: %.2f", QTest::currentDataTag(), drawn);
    QVERIFY(drawn >= Look::minimumContrast);
}

void TestLook::sidebarTitlesStayClearOfFigures_data() {
    QTest::addColumn<int>("points");
    for (int points = 9; points <= 14; ++points)
        QTest::addRow("%d pt", points) << points;
}

void TestLook::sidebarTitlesStayClearOfFigures() {
    QFETCH(int, points);
    // Starts from the saved font and changes only its size. It has to be set before the window is
    // built, so that the rows are laid out with it.
    QFont font = m_font;
    font.setPointSize(points);
    QApplication::setFont(font);
    const std::unique_ptr<BrindlewickApp> window = scannedWindow();
    QVERIFY(window != nullptr);
    Sidebar* sidebar = window->content()->sidebar();
    // The list's own drawing, without the figures over it: nothing of a title may lie beneath one.
    QImage rows(sidebar->viewport()->size(), QImage::Format_RGB32);
    // Leaving out DrawChildren is what keeps the row widgets, and with them the figures, out of
    // the image. DrawWindowBackground fills the image, whose pixels are not initialised.
    sidebar->viewport()->render(&rows, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Counts the titles that were cut. The rows for 13 and 14 pt require at least one, so there
    // the checks on shortened titles cannot pass merely because none was shortened.
    int shortened = 0;
    for (const CleanCategory category : CleanCategory::allCases()) {
        const SidebarRow* row = window->content()->sidebarRow(category);
        QListWidgetItem* item = sidebar->itemFor(Pane::makeCategory(category));
        if (item->isHidden())
            continue; // a category this platform leaves out
        const QModelIndex index = sidebar->indexFromItem(item);
        const QString shown = SidebarRowDelegate::drawnOption(sidebar, index).text;
        if (shown != category.title()) {
            ++shortened;
            // 0x2026 is the ellipsis. Without it the rest must be the beginning of the full title:
            // "Develo…" would do for "Developer", whereas a cut in the middle fails the next
            // check.
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            QVERIFY2(category.title().startsWith(shown.chopped(1)), qPrintable(shown));
        }
        if (row->statusText().isEmpty())
            continue;
        // The space the figure would take, in viewport coordinates. No offset is added here,
        // unlike in sidebarIsLegible(), because the image shows the viewport alone.
        const QRect figure(row->geometry().left() + row->statusLeft(), row->geometry().top(),
                           row->geometry().right() - row->geometry().left() - row->statusLeft(), row->height());
        const QColor ground = DrawnContrast::commonest(rows, figure);
        // A ratio of 1 means that nothing stands out from the ground. Any part of a title reaching
        // into this space would push it well above 1.2.
        QVERIFY2(DrawnContrast::ink(rows, figure, ground) < 1.2,
                 qPrintable(category.title() + QStringLiteral(" runs into its figure")));
    }
    // The largest sizes leave no room for the longest titles beside their figures.
    if (points >= 13)
        QVERIFY(shortened > 0);
}

void TestLook::appHeaderShortensAtTheEnd_data() {
    QTest::addColumn<int>("points");
    for (int points = 9; points <= 14; ++points)
        QTest::addRow("%d pt", points) << points;
}

void TestLook::appHeaderShortensAtTheEnd() {
    QFETCH(int, points);
    QFont font = m_font;
    font.setPointSize(points);
    QApplication::setFont(font);
    AppInfo app;
    app.url = Path("/opt/paint-studio/paint-studio.desktop");
    app.name = QStringLiteral("Paint Studio for Illustrators and Comic Artists");
    app.version = QStringLiteral("24.1.3");
    app.bundleID = QStringLiteral("org.example.PaintStudio.Illustrators.Nightly");
    AppHeader header(nullptr);
    header.setApp(app);
    // The width is fixed and narrow for texts this long, while the height follows the font size of
    // the row.
    header.resize(440, header.sizeHint().height());
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // Accepts the whole text or a beginning of it followed by an ellipsis. "Paint Studio…" passes
    // for the name above, "Paint…Artists" does not.
    const auto endsShortened = [](const QString& shown, const QString& whole) {
        return shown == whole || (shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)));
    };
    QVERIFY2(endsShortened(header.shownIdentity(), header.identityText()), qPrintable(header.shownIdentity()));
    QVERIFY2(endsShortened(header.shownName(), header.nameText()), qPrintable(header.shownName()));
    // The beginning is what tells one application from another: it is kept.
    QVERIFY(header.shownIdentity().startsWith(QStringLiteral("Version 24.1.3")));
    // Nothing runs into the button beside the texts.
    const QRect button = header.showInFinderButton()->geometry();
    // Only direct children are compared with the button: geometry() is relative to the parent, so
    // the rectangles of deeper widgets would be in other coordinates.
    for (const QWidget* child : header.findChildren<QWidget*>()) {
        if (child == header.showInFinderButton() || child->parentWidget() != &header || !child->isVisible())
            continue;
        QVERIFY2(!child->geometry().intersects(button), child->metaObject()->className());
    }
}

void TestLook::diskMapNameKeepsItsMark_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("markWhole");
    QTest::addRow("wide") << 700 << true;
    QTest::addRow("medium") << 320 << true;
    QTest::addRow("narrow") << 220 << true;
    QTest::addRow("as a window of the first size shows it") << 130 << true;
    // The one row in which the mark may not appear in full. The widths are those of the column in
    // pixels.
    QTest::addRow("too narrow for both") << 90 << false;
}

void TestLook::diskMapNameKeepsItsMark() {
    QFETCH(int, width);
    QFETCH(bool, markWhole);
    const QString name = QStringLiteral("org.example.SomeApplicationWithAVeryLongName-cache-folder");
    const QString mark = QStringLiteral("App Caches");
    QStandardItemModel model(1, 2);
    QStandardItem* item = new QStandardItem(name + QStringLiteral("  —  ") + mark);
    // The displayed text joins name, dash and mark. The role carries the mark separately, so the
    // delegate can tell which end of the text to keep.
    item->setData(mark, DiskUsageModel::MarkRole);
    model.setItem(0, 0, item);
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setModel(&model);
    // The view does not take ownership of a delegate set for a column, so the delegate is made a
    // child of the view.
    view.setItemDelegateForColumn(0, new MarkedName(&view));
    view.setColumnWidth(0, width);
    // Wider than the column by 80 pixels, so that the column is not cut off by the edge of the
    // view and can be grabbed whole.
    view.resize(width + 80, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex index = model.index(0, 0);
    // Built by hand with the view's own font and the cell's rectangle, so that layout() can be
    // asked directly for the pieces it would place in this cell.
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.widget = &view;
    const MarkedName::Pieces pieces = MarkedName::layout(option, index);
    QVERIFY(!pieces.nameRect.intersects(pieces.markRect));
    // A name for which no room is left may have an empty rectangle, and an empty one is not
    // contained in any other.
    QVERIFY(option.rect.contains(pieces.nameRect) || pieces.nameRect.isEmpty());
    QVERIFY(pieces.markRect.right() <= option.rect.right());
    // Compared in both directions: up to 130 pixels the mark stands complete with its dash, and at
    // 90 it must not, or the row would no longer cover the narrow case.
    QCOMPARE(pieces.mark == QStringLiteral("  —  ") + mark, markWhole);
    if (pieces.name != name) {
        QVERIFY2(pieces.name.endsWith(QChar(0x2026)), qPrintable(pieces.name));
        QVERIFY(name.startsWith(pieces.name.chopped(1)));
    }
    if (markWhole) {
        // And drawn: the mark's words are on screen after the name.
        const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // visualRect() and the grabbed image both use viewport coordinates, so the rectangles
        // apply to the image as they are.
        const QColor ground = DrawnContrast::commonest(image, option.rect);
        QVERIFY(DrawnContrast::ink(image, pieces.markRect, ground) >= Look::minimumContrast);
    }
}

void TestLook::windowFitsTheScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("expected");
    // The window wants 1080 × 705 (the content and a menu bar); the frame takes 37 above it.
    QTest::addRow("1920 x 1080, a panel") << QRect(0, 0, 1920, 1048) << QSize(1080, 705);
    // The height is what gives way: 582 less the frame's 37 leaves 545, while 1080 still fits into
    // 1093. The doubled percent sign is needed because addRow() takes a printf format.
    QTest::addRow("1366 x 768 at 125 %%, a top bar") << QRect(0, 32, 1093, 582) << QSize(1080, 545);
    QTest::addRow("1280 x 800, a dock at the side") << QRect(64, 0, 1216, 800) << QSize(1080, 705);
    // Both directions are limited here: the width drops to 1024, and the height to 576 - 37 = 539.
    QTest::addRow("1024 x 600, a panel") << QRect(0, 0, 1024, 576) << QSize(1024, 539);
    QTest::addRow("portrait 768 x 1024") << QRect(0, 0, 768, 1024) << QSize(768, 705);
    // The boundary: 705 + 37 is exactly 742, so nothing may be taken off.
    QTest::addRow("just enough") << QRect(0, 0, 1080, 742) << QSize(1080, 705);
    // An empty rectangle stands for no known screen. The wanted size must come back unchanged
    // instead of being cut to nothing.
    QTest::addRow("no screen") << QRect() << QSize(1080, 705);
}

void TestLook::windowFitsTheScreen() {
    QFETCH(QRect, available);
    QFETCH(QSize, expected);
    // The margins are left, top, right and bottom, so the frame takes from the height only.
    QCOMPARE(BrindlewickApp::fittedSize(QSize(1080, 705), available, QMargins(0, 37, 0, 0)), expected);
}

void TestLook::windowOpensWithinItsScreen() {
    BrindlewickApp window;
    QScreen* screen = window.screen();
    QVERIFY(screen != nullptr);
    const QSize room = screen->availableGeometry().size();
    QVERIFY(window.width() <= room.width() && window.height() <= room.height());
    // The minimum size matters as well: a window whose minimum exceeds the room could not be made
    // to fit, whatever size it opens with.
    QVERIFY(window.minimumWidth() <= room.width() && window.minimumHeight() <= room.height());
}

QTEST_MAIN(TestLook)
#include "test_look.moc"
