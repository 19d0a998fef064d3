// The shipped catalogue against the document tables' common shape: the recharge header
// carries the header skeleton, and a saved query condition holds the caption it copies.
#include <gtest/gtest.h>

#include "maintenance/ZT_CreateDB.h"

using namespace jxc;

namespace {

const Catalogue& shipped() {
  static Catalogue cat;
  static const bool loaded = [] {
    QString err;
    const bool ok = LoadShippedCatalogue(&cat, &err);
    EXPECT_TRUE(ok) << err.toStdString();
    return ok;
  }();
  (void)loaded;
  return cat;
}

TEST(DocumentTables, RechargeHeaderHasTheHeaderSkeleton) {
  // The sales-out header stands for the skeleton: same kinds and widths.
  const CatalogueTable* skeleton = shipped().table("XSD_ZB");
  const CatalogueTable* czd = shipped().table("CZD_ZB");
  ASSERT_TRUE(skeleton && czd);
  for (const char* name :
       {"ID",  "RQ",  "CKBM", "CKMC", "DWBM", "DWMC", "JBRBM", "JBRMC", "JSFSBM", "JSFSMC", "ZSL",
        "ZJE", "TJE", "YJS",  "XJS",  "EJS",  "WJS",  "ZDR",   "SHR",   "SH",     "ZY",     "BZ"}) {
    SCOPED_TRACE(name);
    const CatalogueColumn* want = skeleton->column(name);
    const CatalogueColumn* have = czd->column(name);
    ASSERT_TRUE(want);
    ASSERT_TRUE(have);
    EXPECT_EQ(have->kind, want->kind);
    EXPECT_EQ(have->width, want->width);
    EXPECT_EQ(have->scale, want->scale);
  }
}

TEST(DocumentTables, SavedConditionHoldsTheCaptionItCopies) {
  const CatalogueColumn* item =
      shipped().table("GG_CXXM") ? shipped().table("GG_CXXM")->column("XM") : nullptr;
  const CatalogueColumn* saved =
      shipped().table("GG_CXTJ") ? shipped().table("GG_CXTJ")->column("XM") : nullptr;
  ASSERT_TRUE(item && saved);
  EXPECT_EQ(saved->kind, item->kind);
  EXPECT_GE(saved->width, item->width);
}

}  // namespace
