#pragma once
// A dialog that makes objects for the page: after OK the objects it made, handed over once (the
// weeding dialog's weed box and designs as one group). None after Cancel or when it made nothing.

#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboObject;

class NuboObjectResultDialog : public CZR_Dialog {
public:
    virtual std::unique_ptr<CZR_NuboObject> TakeResult() = 0;
};
