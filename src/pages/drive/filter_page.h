#pragma once
// A filter page: switching its filter on or off adds or drops the filter's
// block, so the diagram shown for the set is drawn anew.
#include "pages/page_pattern.h"

class FilterPage : public ParamPage
{
public:
    using ParamPage::ParamPage;

protected:
    void changed(PageFrame& frame, const PageItem& item) override;
};
