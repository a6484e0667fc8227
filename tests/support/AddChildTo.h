#pragma once
// Hands a child to a container and keeps its raw pointer for the checks that follow.

#include "document/NuboObject.h"

#include <memory>

template <class T> T* AddTo(CZR_NuboObject& container, std::unique_ptr<T> child)
{
    T* raw = child.get();
    container.AddChild(std::move(child));
    return raw;
}
