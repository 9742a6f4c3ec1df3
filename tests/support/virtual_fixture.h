#pragma once

// A fresh in-memory desktop for each test, installed as the platform backend
// for the test's length:
//
//     class ShowTest : public VirtualDesktopTest {};
//     TEST_F(ShowTest, Something) { desk().ScriptKey(plat::vk::kEscape); ... }

#include <gtest/gtest.h>

#include <memory>

#include "platform/virtual/virtual_desktop.h"

class VirtualDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        desk_ = std::make_unique<plat::VirtualDesktop>(Config());
        plat::InstallBackend(desk_.get());
    }
    void TearDown() override {
        plat::InstallBackend(nullptr);
        desk_.reset();
    }
    // Override to start on another screen.
    virtual plat::VirtualDesktop::Config Config() const { return {}; }

    plat::VirtualDesktop& desk() { return *desk_; }

private:
    std::unique_ptr<plat::VirtualDesktop> desk_;
};
