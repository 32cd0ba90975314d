/*
 * Builds a preview of the transaction list filled with 200 rows. It checks that page navigation
 * clamps to the first and last page, and that zoom scales the page widget in proportion to a 100%
 * width of 210 mm at 96 pixels per inch, about 794 pixels. It also checks that a landscape layout
 * lays the report out again and keeps the current page.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

#include "ReportTestSupport.h"
#include "reports/ui/ReportPreview.h"

namespace {

TEST(ReportPreview, NavigatesZoomsAndLaysOutAgainOnPageSetup) {
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("ListaTransacoes")).ok());
  setListVariables(r);
  r.setDataSource("frxDBTransacoes", transacoes(200));
  ReportPreview preview(r);
  preview.show();
  const int n = preview.pageCount();
  ASSERT_GE(n, 3);
  EXPECT_EQ(preview.currentPage(), 0);
  // Out-of-range requests clamp, so n + 5 lands on the last page n - 1 and -1 lands on page 0.
  preview.goToPage(n + 5);
  EXPECT_EQ(preview.currentPage(), n - 1);
  preview.goToPage(-1);
  EXPECT_EQ(preview.currentPage(), 0);

  auto* view = preview.findChild<QScrollArea*>()->widget();
  preview.setZoom(1.0);
  const int width100 = view->width();
  preview.setZoom(2.0);
  EXPECT_NEAR(view->width(), 2 * width100, 2);
  EXPECT_NEAR(width100, 210 / 25.4 * 96, 2);

  preview.goToPage(n - 1);
  QPageLayout landscape = r.pageLayout();
  landscape.setOrientation(QPageLayout::Landscape);
  ASSERT_TRUE(preview.applyPageLayout(landscape));
  EXPECT_GT(preview.pageCount(), n);  // fewer rows fit on a landscape page
  EXPECT_EQ(preview.currentPage(), n - 1);
  EXPECT_GT(view->width(), view->height());
}

}  // namespace
