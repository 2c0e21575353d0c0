# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for brimvale: its commands, their options, and a value
# where an option takes one (folders for measure, mount points for --target).

_brimvale_mounts()
{
    # Mount points from the kernel's table, with its octal escapes undone;
    # not the kernel's own filesystems (/proc, /sys, /dev/pts, cgroups...),
    # which are no drives.
    local point type
    while read -r _ point type _; do
        case $type in
        proc | sysfs | devpts | cgroup | cgroup2 | securityfs | pstore | efivarfs | bpf | debugfs | tracefs | \
            configfs | fusectl | mqueue | hugetlbfs | autofs | binfmt_misc | nsfs | rpc_pipefs | nfsd | selinuxfs | \
            smackfs | devtmpfs) continue ;;
        esac
        case $point in /proc | /proc/* | /sys | /sys/*) continue ;; esac
        printf '%b\n' "$point"
    done </proc/self/mounts 2>/dev/null
}

_brimvale()
{
    local cur prev words cword
    _init_completion 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    }
    local drives_options="--removable --network --cd-dvd --ram --all --json --csv --si --bytes --inodes --help"
    local measure_options="--cluster-size --drive --all-sizes --no-subfolders --total -x --one-file-system
        --exclude --threads --depth --top --files --total-of --by-type --by-age --by-owner --changed-before --changed-within --sort --size-by --target --target-fs --json --progress --no-progress
        --export --import --help"
    local diff_options="--depth --top --size-by --cluster-size --json --help"

    if [ "$cword" -eq 1 ]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version -style -platform -reverse" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "drives measure diff" -- "$cur"; compgen -d -- "$cur")
        fi
        return
    fi
    case ${words[1]} in
    drives)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$drives_options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_brimvale_mounts)" -- "$cur")
        fi
        ;;
    measure)
        local values= sizes="512 1K 2K 4K 8K 16K 32K 64K 128K 256K 512K 1M 2M 4M 8M 16M 32M 64M"
        # bash splits "exfat:128K" at its colon (COMP_WORDBREAKS): the size
        # after "--target-fs KIND :" is completed on its own.
        if [ "$cword" -ge 3 ] && [ "${words[cword - 2]}" = --target-fs ] && [ "$cur" = : ]; then
            mapfile -t COMPREPLY < <(printf ':%s\n' $sizes)
            return
        fi
        if [ "$cword" -ge 4 ] && [ "${words[cword - 3]}" = --target-fs ] && [ "$prev" = : ]; then
            mapfile -t COMPREPLY < <(compgen -W "$sizes" -- "$cur")
            return
        fi
        case $prev in
        --cluster-size) values=$sizes ;;
        --sort) values="disk-use slack" ;;
        --total-of) values="own subtree" ;;
        --size-by) values="disk-use allocated size frees" ;;
        --target-fs) values="fat32 exfat ntfs ext4" ;;
        --target) values=$(_brimvale_mounts) ;;
        --threads | --depth | --top | --exclude) return ;;
        --export | --import)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            compopt -o filenames 2>/dev/null
            return
            ;;
        esac
        if [ -n "$values" ]; then
            mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
            return
        fi
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$measure_options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            compopt -o filenames 2>/dev/null
        fi
        ;;
    diff)
        case $prev in
        --size-by) mapfile -t COMPREPLY < <(compgen -W "disk-use allocated size frees" -- "$cur"); return ;;
        --cluster-size | --depth | --top) return ;;
        esac
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$diff_options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            compopt -o filenames 2>/dev/null
        fi
        ;;
    -platform)
        [ "$cword" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "xcb wayland offscreen" -- "$cur")
        ;;
    *)
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        compopt -o filenames 2>/dev/null
        ;;
    esac
}
complete -F _brimvale brimvale
