#include "widgets/QveskKestrixAnnulusScheme.h"
#include "widgets/QveskTimeBarWidget.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

/// The first argument of each signal since the last call.
std::vector<int> Take(QSignalSpy& spy)
{
  std::vector<int> values;
  while (!spy.empty())
    values.push_back(spy.takeFirst().front().toInt());
  return values;
}

struct TimeBar : testing::Test
{
  QList<QveskTimeBarField*> Fields() const { return bar.findChildren<QveskTimeBarField*>(); }
  QLabel* IconOf(int step) const { return Fields()[step]->findChildren<QLabel*>()[1]; }
  void ClickBack() { QTest::mouseClick(bar.findChildren<QPushButton*>()[0], Qt::LeftButton); }
  void ClickNext() { QTest::mouseClick(bar.findChildren<QPushButton*>()[1], Qt::LeftButton); }

  std::vector<std::string> Shades() const
  {
    std::vector<std::string> shades;
    for (QveskTimeBarField* field : Fields())
      shades.push_back(field->grab().toImage().pixelColor(field->width() - 1, 0).name().toStdString());
    return shades;
  }

  QveskTimeBarWidget bar;
  QSignalSpy selected{&bar, &QveskTimeBarWidget::TimeStepSelected};
  QSignalSpy worthShowing{&bar, &QveskTimeBarWidget::ShowTimeBar};
};

TEST_F(TimeBar, WrapsRoundAtBothEnds)
{
  ClickBack();
  EXPECT_THAT(Take(selected), ElementsAre(-1));

  bar.SetNumberOfTimeSteps(5);
  bar.SetActiveTimeStep(4);
  ClickNext();
  ClickBack();
  ClickBack();
  bar.SetActiveTimeStep(5);
  bar.SetActiveTimeStep(-3);
  EXPECT_THAT(Take(selected), ElementsAre(4, 0, 4, 3, 0, 4));
}

TEST_F(TimeBar, HasANumberedFieldForEachStepAndKeepsThemWithoutSteps)
{
  bar.SetNumberOfTimeSteps(101);
  for (const auto& [step, text] : {std::pair{0, "00"}, {9, "09"}, {10, "10"}, {100, "100"}})
    EXPECT_EQ(Fields()[step]->GetIndexLabel()->text(), text);

  for (const auto& [steps, fields] : {std::pair{1, 1}, {2, 2}, {8, 8}, {3, 3}, {0, 3}})
  {
    bar.SetNumberOfTimeSteps(steps);
    EXPECT_EQ(Fields().size(), fields);
  }
  EXPECT_THAT(Take(worthShowing), ElementsAre(true, false, true, true, true, false));
}

TEST_F(TimeBar, ShadesTheActiveStepAndTheOneUnderTheMouse)
{
  bar.SetNumberOfTimeSteps(3);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);

  QCoreApplication::sendEvent(Fields()[2], &enter);
  EXPECT_THAT(Shades(), ElementsAre("#a6a6a6", "#f0f0f0", "#c8c8c8"));

  QTest::mouseClick(Fields()[2], Qt::RightButton);
  EXPECT_THAT(Shades(), ElementsAre("#f0f0f0", "#f0f0f0", "#a6a6a6"));

  QCoreApplication::sendEvent(Fields()[2], &leave);
  ClickBack();
  EXPECT_THAT(Shades(), ElementsAre("#f0f0f0", "#a6a6a6", "#f0f0f0"));
  EXPECT_THAT(Take(selected), ElementsAre(2, 1));
}

TEST_F(TimeBar, ShowsStatesAndAnnotationsOfStepsThatExist)
{
  const auto icon = [&](int step) { return IconOf(step)->pixmap(Qt::ReturnByValue).toImage(); };
  bar.SetNumberOfTimeSteps(3);
  bar.SetTimeStepState(1, QveskTimeBarField::Done);
  bar.SetTimeStepState(2, QveskTimeBarField::Auto);
  bar.SetTimeStepState(3, QveskTimeBarField::Done);
  bar.SetTimeStepAnnotation(1, "ES");
  bar.SetTimeStepAnnotation(-1, "none");

  EXPECT_EQ(icon(0).size(), QPixmap(":/QveskKestrixView/btnPending.xpm").size() / 2);
  EXPECT_TRUE(icon(0) != icon(1) && icon(1) != icon(2) && icon(2) != icon(0));
  EXPECT_EQ(Fields()[1]->findChildren<QLabel*>()[2]->text(), "ES");

  bar.Reset();
  bar.SetTimeStepState(1, QveskTimeBarField::Done);
  EXPECT_TRUE(icon(0) == icon(1) && icon(1) == icon(2));
}

struct AnnulusScheme : testing::Test
{
  AnnulusScheme() { scheme.resize(400, 300); }

  QColor ColorAt(QPoint pixel) { return scheme.grab().toImage().pixelColor(pixel); }
  bool HasRing(QPoint center) { return ColorAt(center + QPoint(0, -11)) == Qt::black; }

  std::vector<int> Pick(QPoint pixel)
  {
    QTest::mouseClick(&scheme, Qt::LeftButton, {}, pixel);
    return Take(picked);
  }

  // Of the levels 0, 0, 1, 2 and 3.
  static constexpr QPoint kPoint0{290, 123}, kPoint1{110, 123}, kPoint9{200, 222}, kPoint3{260, 83}, kPoint15{286, 167};

  QveskKestrixAnnulusScheme scheme;
  QSignalSpy picked{&scheme, &QveskKestrixAnnulusScheme::PointSelected};
};

TEST_F(AnnulusScheme, OffersOnlyThePointsOfTheCurrentLevel)
{
  scheme.SetHierarchicalEditingLevel(1);
  for (const auto& [center, color] : {std::pair{kPoint0, Qt::darkGreen},
                                      {kPoint1, Qt::darkGreen},
                                      {kPoint3, Qt::lightGray},
                                      {kPoint15, Qt::lightGray}})
  {
    EXPECT_EQ(ColorAt(center), color);
    EXPECT_FALSE(HasRing(center));
    EXPECT_THAT(Pick(center), IsEmpty());
  }
  EXPECT_THAT(Pick(kPoint9), ElementsAre(9));
  EXPECT_EQ(ColorAt(kPoint9), Qt::green);
  EXPECT_TRUE(HasRing(kPoint9));
}

TEST_F(AnnulusScheme, OffersEveryPointWithoutTheHierarchy)
{
  scheme.SetHierarchicalEditingEnabled(false);
  scheme.SetSelectedPoint(3);
  for (const auto& [center, point] : {std::pair{kPoint0, 0}, {kPoint1, 1}, {kPoint3, 3}, {kPoint15, 15}})
  {
    EXPECT_THAT(Pick(center), ElementsAre(point));
    EXPECT_EQ(ColorAt(center), point == 3 ? Qt::red : Qt::green);
    EXPECT_TRUE(HasRing(center));
  }
}

TEST_F(AnnulusScheme, PicksWithinLessThanTenPixels)
{
  EXPECT_THAT(Pick(kPoint0 + QPoint(6, 7)), ElementsAre(0));
  EXPECT_THAT(Pick(kPoint0 - QPoint(6, 7)), ElementsAre(0));
  EXPECT_THAT(Pick(kPoint0 + QPoint(6, 8)), IsEmpty());
  EXPECT_THAT(Pick(kPoint0 - QPoint(6, 8)), IsEmpty());
}

} // namespace
