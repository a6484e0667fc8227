#pragma once
// A document with one current page, shared by the model, operation and dialog tests: its root and
// selection at hand, and layers added as the page's root children.

#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <gtest/gtest.h>

#include <memory>

struct PageFixture {
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    CZR_NuboObjectRoot& root = *page->GetRoot();
    CZR_NuboSelection& selection = page->GetSelection();

    template <class T> T* Layer(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        std::unique_ptr<CZR_NuboObject> base = std::move(object);
        EXPECT_TRUE(page->AddObject(base, 0, nullptr));
        return raw;
    }
};
