# SPDX-License-Identifier: BSD-3-Clause
"""Calls that run only to fail; mypy --strict must refuse each line marked."""
import blockorder

blockorder.order("d.json", lang="de")  # refused: lang
blockorder.order("d.json", order="fastest")  # refused: order
blockorder.Tree(lang="fr")  # refused: lang
blockorder.Tree().check(order="walk ")  # refused: order
