// The home window: the frameless main window with its title area, page tiles and device panel.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class ToePub;
class Transfer;
class getfileThread;

namespace Ui {
class HomeForm;
}

class HOME : public QWidget {
    Q_OBJECT

public:
    explicit HOME(QWidget* parent = nullptr);
    ~HOME() override;

    // Whether `pp`, in this window's coordinates, lies on `lab` (edges plus one included).
    bool enterLabel(QPoint pp, QLabel* lab);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

public slots:
    // Tile pictures and rest positions.
    void init_label();
    // "Back home" on the conversion page: a new device query and the home view.
    void transfer_slot();
    // The transfer page found a device.
    void onConnect();
    // The transfer page found no usable device.
    void breakConnect();
    // Fills the device panel from the device-information file.
    void getinfo();
    // Starts a device-information query unless one runs.
    void pad_info();

private:
    // Mouse tracking on the three tiles, so that they follow the pointer.
    void set_tile_tracking();
    // Hides the connect hint, the device panel and the tiles.
    void hide_info();
    // Shows the device panel and the tiles.
    void show_info();
    // Hides both pages and clears the tile presses.
    void hide_pages();
    // The conversion page covers the window: nothing of the home view may show or answer under it.
    bool conversionPageShown() const;
    // Shows the three tiles.
    void show_tiles();
    // The device panel's widgets: values, captions, picture, bar and legend.
    QList<QWidget*> devicePanel() const;
    // Hover pictures, margins and tile positions for the pointer at (x, y).
    void update_hover_images(int x, int y);
    // The title buttons' looks.
    void update_title_buttons(QPoint pointer);
    // The tiles' looks.
    void update_tiles(QPoint pointer);
    // Every button as with the pointer on none of them: normal pictures, margins and places.
    void show_buttons_at_rest();
    // Puts the buttons at rest whenever the pointer leaves one, also where the window sees no move:
    // onto a label that does not track the mouse, out of the window, under a modal box.
    void watch_button_leaves();
    // The connect hint set in the font its labels get on this desktop: whole lines, the page
    // icons over the gaps left for them.
    void fit_connect_hint();
    // The device panel set in the fonts of this desktop: every caption whole, the name and values
    // with room for a large device's, each legend column as wide as the room before the next key.
    void fit_device_panel();
    // Whether the pointer is on one of the four title buttons.
    bool onTitleButton(QPoint pp);
    // Whether the point lies strictly inside the title area.
    bool insideTitle(QPoint pp) const;
    // Marks the first button under a press; false when there is none.
    bool pressButtonAt(QPoint pp);
    // Runs the action of the first pressed button the release lies on.
    void runReleasedAction(QPoint pp);
    // The home tile: the home view with a new device query.
    void showHomeView();
    // The conversion tile.
    void showConversionPage();
    // The transfer tile.
    void showTransferPage();
    // The close button: closes the window and waits for the converter and the connection check.
    void closePath();
    // The About box: the program's name, maker, web site and support address.
    void showAbout();
    // The product web page in the desktop's browser.
    void openHelp();

    Ui::HomeForm* ui;  // owned
    QString helpButtonImage;
    ToePub* conversionPage;  // owned, a child widget
    Transfer* transferPage;  // owned, a child widget
    bool homeViewShown = true;
    bool homeTilePressed = false;
    bool toepubTilePressed = false;
    bool transferTilePressed = false;
    bool dragging = false;
    bool closePressed = false;
    bool minimizePressed = false;
    bool aboutPressed = false;
    bool helpPressed = false;
    QPixmap buttonPixmap;
    QPoint pressGlobalPos;
    QPoint dragOrigin;
    QString aboutButtonImage;
    QString appDir;
    QString tempDir;
    QString imageDir;
    getfileThread* infoThread;  // owned, a child object; waited for before it is deleted
    std::unique_ptr<QObject> buttonLeaveWatch;  // reaches into the form: deleted before it
};
