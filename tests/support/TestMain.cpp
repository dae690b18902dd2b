// SPDX-License-Identifier: BSD-3-Clause
#include <QCoreApplication>

#include <gtest/gtest.h>

// An application object lets the tests install translators.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
