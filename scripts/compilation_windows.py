#!/usr/bin/env python3
"""Compiles the product's sources meant for Windows with Debian's MinGW-w64 compiler, syntax only.

Debian has no Qt built for MinGW, so nothing is linked or run: each source is only parsed and
type-checked against this machine's Qt headers, with the flags and definitions the Linux build
gives it (read from the build's compile_commands.json) and the definitions a Windows build of Qt
adds. It catches a Linux-only call slipped into shared code, or a per-system file that no longer
compiles.

    compilation_windows.py <build folder> [source ...]

Without sources it takes every product source except the *_linux.cpp files. Exit code 0 when all
compile, 1 when one does not (each is named), 2 when the check cannot run.
"""
import concurrent.futures
import glob
import json
import os
import shlex
import subprocess
import sys
import tempfile

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOSSIERS_PRODUIT = ["app", "store", "auth", "check", "discover", "plateforme", "plateforme/son",
                    "ui/mail", "ui/options", "ui/about", "ui/registration"]
COMPILATEUR = "x86_64-w64-mingw32-g++-posix"
# What Qt's own CMake files add to every target of a Windows build.
DEFINITIONS_WINDOWS = ["-DUNICODE", "-D_UNICODE", "-DWIN32", "-D_WIN64", "-DMINGW_HAS_SECURE_API=1"]
# Flags of the Linux build that mean nothing, or something else, to the MinGW compiler.
OPTIONS_ECARTEES = {"-fPIC", "-fPIE"}


def sources_produit():
    sources = []
    for dossier in DOSSIERS_PRODUIT:
        sources += [f for f in sorted(glob.glob(os.path.join(RACINE, dossier, "*.cpp")))
                    if not f.endswith("_linux.cpp")]
    return sources


def commande_modele(commandes, source):
    """The Linux build's command for this source; for a Windows-only file, its Linux sibling's, so
    that it gets its target's flags; otherwise the program's own."""
    if source in commandes:
        return commandes[source]
    soeur = source.replace("_windows.cpp", "_linux.cpp")
    if soeur in commandes:
        return commandes[soeur]
    return commandes[os.path.join(RACINE, "app", "main.cpp")]


def commande_windows(modele, source, inclusions_systeme):
    arguments = shlex.split(modele["command"])[1:]
    commande = [COMPILATEUR, "-fsyntax-only"] + DEFINITIONS_WINDOWS
    sauter = False
    for argument in arguments:
        if sauter:
            sauter = False
        elif argument in ("-o", "-c"):
            sauter = True
        elif argument not in OPTIONS_ECARTEES:
            commande.append(argument.replace("mkspecs/linux-g++", "mkspecs/win32-g++"))
    # First, so that its headers come before this machine's.
    return commande[:2] + ["-isystem", inclusions_systeme] + commande[2:] + [source]


# GMime's headers include the iconv interface, which Windows builds get from libiconv beside GMime
# and MinGW does not ship: its declarations, as libiconv gives them.
ICONV_WINDOWS = """#pragma once
#include <stddef.h>
typedef void *iconv_t;
iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);
"""


# GLib's configuration header is written for the system it was built on: the Windows one says
# Windows where this machine's says Unix, so that GLib's headers leave out what only Unix has.
GLIBCONFIG_LINUX = "/usr/lib/x86_64-linux-gnu/glib-2.0/include/glibconfig.h"
GLIBCONFIG_VERS_WINDOWS = [
    ("#define G_OS_UNIX", "#define G_OS_WIN32\n#define G_PLATFORM_WIN32"),
    ("typedef int GPid;", "typedef void *GPid;"),
    ('#define G_PID_FORMAT "i"', '#define G_PID_FORMAT "p"'),
    ("#define G_DIR_SEPARATOR '/'", "#define G_DIR_SEPARATOR '\\\\'"),
    ('#define G_DIR_SEPARATOR_S "/"', '#define G_DIR_SEPARATOR_S "\\\\"'),
    ("#define G_SEARCHPATH_SEPARATOR ':'", "#define G_SEARCHPATH_SEPARATOR ';'"),
    ('#define G_SEARCHPATH_SEPARATOR_S ":"', '#define G_SEARCHPATH_SEPARATOR_S ";"'),
]


def inclusions_windows(dossier):
    """Headers the Linux build finds in /usr/include without saying so (the keyring library's):
    MinGW does not look there, and must not see the rest of it. Then the Windows forms of the
    system-specific headers above."""
    for nom in ("qt6keychain",):
        os.symlink(os.path.join("/usr/include", nom), os.path.join(dossier, nom))
    with open(os.path.join(dossier, "iconv.h"), "w", encoding="utf-8") as iconv:
        iconv.write(ICONV_WINDOWS)
    with open(GLIBCONFIG_LINUX, encoding="utf-8") as linux:
        glibconfig = linux.read()
    for avant, apres in GLIBCONFIG_VERS_WINDOWS:
        if avant not in glibconfig:
            raise RuntimeError(f"{GLIBCONFIG_LINUX} ne contient plus « {avant} »")
        glibconfig = glibconfig.replace(avant, apres)
    with open(os.path.join(dossier, "glibconfig.h"), "w", encoding="utf-8") as windows:
        windows.write(glibconfig)
    return dossier


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    construction = os.path.abspath(sys.argv[1])
    try:
        with open(os.path.join(construction, "compile_commands.json"), encoding="utf-8") as f:
            commandes = {entree["file"]: entree for entree in json.load(f)}
    except OSError as erreur:
        print(f"Compilation pour Windows impossible : {erreur}", file=sys.stderr)
        return 2
    sources = [os.path.abspath(s) for s in sys.argv[2:]] or sources_produit()

    with tempfile.TemporaryDirectory() as temporaire:
        inclusions = inclusions_windows(temporaire)

        def compiler(source):
            modele = commande_modele(commandes, source)
            return source, subprocess.run(commande_windows(modele, source, inclusions),
                                          cwd=modele["directory"], capture_output=True, text=True)

        echecs = 0
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as taches:
            for source, resultat in taches.map(compiler, sources):
                if resultat.returncode != 0:
                    echecs += 1
                    print(f"{os.path.relpath(source, RACINE)} : ne compile pas pour Windows",
                          file=sys.stderr)
                    print(resultat.stderr, file=sys.stderr)
    print(f"Compilation pour Windows (syntaxe seule) : {len(sources) - echecs} sur {len(sources)} "
          "fichiers compilent.")
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
