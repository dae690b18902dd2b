# SPDX-License-Identifier: BSD-3-Clause
"""Prints where this interpreter looks for modules under the prefix given,
relative to it: the site directory it searches there (Debian's interpreter:
lib/python3.11/dist-packages under /usr/local, lib/python3/dist-packages
under /usr), else its own layout for a prefix (lib/python3.11/site-packages)."""
import os
import site
import sys
import sysconfig

prefix = os.path.abspath(sys.argv[1])
for path in site.getsitepackages():
    relative = os.path.relpath(path, prefix)
    if relative.split(os.sep)[0] == "lib":
        print(relative)
        break
else:
    names = {"base": prefix, "platbase": prefix, "installed_base": prefix, "installed_platbase": prefix}
    print(os.path.relpath(sysconfig.get_path("platlib", "posix_prefix", names), prefix))
