// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing of its own: the target that compiles the headers the suites share.
