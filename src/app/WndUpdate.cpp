/*
 * Builds the update dialog with three radio buttons and a Continue button, then turns the checked
 * button into an UpdateOffer::Choice and hands it to the offer. Captions are fitted to the width
 * their controls leave them. The window neither acts on the choice nor closes itself here.
 */
#include "app/WndUpdate.h"

#include "app/UpdateOffer.h"

#include "platform/qt/FitFont.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace brakmoor {

namespace {
constexpr char kOfferText[] = "A new version of the game is available! What do you want to do?";
constexpr char kWinNewCaption[] = "Download the game for a version newer than Windows 98";
constexpr char kWin98Caption[] = "Download the game for Windows 98 /  Linux WINE";
constexpr char kNoneCaption[] = "Do not download the new version";
constexpr char kContinueCaption[] = "Continue";
} // namespace

WndUpdate::WndUpdate(UpdateOffer &offer, const Screen &screen)
    : WindowOf(nullptr, qt::FixedDialogFlags()), offer_(offer) {
  setObjectName("WndUpdate");
  setWindowTitle(QString::fromLatin1(kUpdateCaption));
  const qt::Twips twips(screen);
  qt::SetFixedTwipsSize(*this, twips, 5415, 2655);

  auto *label = new QLabel(QString::fromLatin1(kOfferText), this);
  label->setObjectName("Label1");
  label->setGeometry(twips.Rect(120, 120, 4815, 255));
  qt::FitFont(*label, label->text(), label->width());

  const auto option = [&](const char *name, const char *caption, float top, float width) {
    auto *button = new QRadioButton(QString::fromLatin1(caption), this);
    button->setObjectName(name);
    button->setGeometry(twips.Rect(120, top, width, 255));
    // The caption shares the control with the round indicator.
    const QStyle *style = button->style();
    // Only the rest of the width is left for text: a 300 px button with a 13 px indicator and 6 px
    // spacing gives the caption 281 px.
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    qt::FitFont(*button, button->text(), button->width() - indicator);
    return button;
  };
  optWinNew_ = option("optWinNew", kWinNewCaption, 600, 4455);
  optWin98_ = option("optWin98", kWin98Caption, 1080, 3975);
  optNone_ = option("optNone", kNoneCaption, 1560, 4455);
  // Exclusive, so checking one option unchecks the others. None is checked at the start.
  auto *group = new QButtonGroup(this);
  group->setExclusive(true);
  for (QRadioButton *button : {optWinNew_, optWin98_, optNone_}) {
    group->addButton(button);
  }

  btnContinue_ = new QPushButton(QString::fromLatin1(kContinueCaption), this);
  btnContinue_->setObjectName("btnContinue");
  btnContinue_->setGeometry(twips.Rect(120, 2160, 1215, 375));
  connect(btnContinue_, &QPushButton::clicked, this, [this] { ContinueClicked(); });
}

void WndUpdate::ContinueClicked() {
  using Choice = UpdateOffer::Choice;
  // The options are tested in order and Choice::None is the fallback, so Continue with nothing
  // checked counts as declining, just like optNone_, which is not read here. A new option needs
  // its own test or it too would end as None.
  const Choice choice = optWinNew_->isChecked()  ? Choice::WinNew
                        : optWin98_->isChecked() ? Choice::Win98
                                                 : Choice::None;
  offer_.ContinueClicked(choice);
}

} // namespace brakmoor
