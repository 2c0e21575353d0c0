# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for brimvale: its commands and their options.

function __brimvale_mounts
    # Not the kernel's own filesystems (/proc, /sys, /dev/pts...): no drives.
    awk '$3 !~ /^(proc|sysfs|devpts|cgroup2?|securityfs|pstore|efivarfs|bpf|debugfs|tracefs|configfs|fusectl|mqueue|hugetlbfs|autofs|binfmt_misc|nsfs|rpc_pipefs|nfsd|selinuxfs|smackfs|devtmpfs)$/ && $2 !~ /^\/(proc|sys)(\/|$)/ { print $2 }' /proc/self/mounts
end

complete -c brimvale -f
complete -c brimvale -n __fish_use_subcommand -a drives -d 'Each mounted filesystem'
complete -c brimvale -n __fish_use_subcommand -a measure -d "A folder's disk use"
complete -c brimvale -n __fish_use_subcommand -a diff -d 'What grew between two scans'
complete -c brimvale -n __fish_use_subcommand -a '(__fish_complete_directories)' -d Folder
complete -c brimvale -n __fish_use_subcommand -s h -l help -d 'Show the help'
complete -c brimvale -n __fish_use_subcommand -s v -l version -d 'Show the version'

complete -c brimvale -n '__fish_seen_subcommand_from drives' -a '(__brimvale_mounts)' -d 'Mount point'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l removable -d 'Add removable drives'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l network -d 'Add network drives'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l cd-dvd -d 'Add CD and DVD drives'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l ram -d 'Add RAM disks'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l all -d 'Every kind'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l json -d 'JSON output'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l csv -d 'CSV output'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l si -d '1000 bytes per kilobyte'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l bytes -d 'Whole bytes'
complete -c brimvale -n '__fish_seen_subcommand_from drives' -l inodes -d 'File slots, as df -i'

set -l m '__fish_seen_subcommand_from measure'
complete -c brimvale -n $m -a '(__fish_complete_directories)' -d Folder
complete -c brimvale -n $m -l cluster-size -x -a '512 1K 2K 4K 8K 16K 32K 64K 128K 1M 64M' -d 'Cluster size'
complete -c brimvale -n $m -l drive -d 'The cluster size of the drive holding PATH'
complete -c brimvale -n $m -l all-sizes -d 'All six sizes'
complete -c brimvale -n $m -l no-subfolders -d 'Only the folder itself'
complete -c brimvale -n $m -l total -d 'The paths added up'
complete -c brimvale -n $m -s x -l one-file-system -d 'Stay on the filesystem of each path'
complete -c brimvale -n $m -l exclude -x -d 'Leave out names matching a shell pattern'
complete -c brimvale -n $m -l threads -x -d Threads
complete -c brimvale -n $m -l depth -x -d 'Levels of the breakdown'
complete -c brimvale -n $m -l top -x -d 'The folders with most disk use'
complete -c brimvale -n $m -l files -d 'Also the largest files'
complete -c brimvale -n $m -l sort -x -a 'disk-use slack' -d 'Rank by'
complete -c brimvale -n $m -l size-by -x -a 'disk-use allocated size frees' -d 'The figure to rank by'
complete -c brimvale -n $m -l by-type -d 'The space by kind of file'
complete -c brimvale -n $m -l by-age -d 'The space by the year of the last change'
complete -c brimvale -n $m -l by-owner -d 'The space by user and group'
complete -c brimvale -n $m -l changed-before -x -d 'Only files last changed before a date or duration ago'
complete -c brimvale -n $m -l changed-within -x -d 'Only files last changed within a duration'
complete -c brimvale -n $m -l target -x -a '(__brimvale_mounts)' -d 'The drive a copy would go to'
complete -c brimvale -n $m -l target-fs -x -a 'fat32 exfat ntfs ext4' -d 'A filesystem a copy would go to'
complete -c brimvale -n $m -l json -d 'JSON output'
complete -c brimvale -n $m -l progress -d 'Show the counts so far'
complete -c brimvale -n $m -l no-progress -d 'Do not show the counts'
complete -c brimvale -n $m -l export -r -F -d 'Save the walk as a scan'
complete -c brimvale -n $m -l import -r -F -d 'The figures of a saved scan'

set -l d '__fish_seen_subcommand_from diff'
complete -c brimvale -n $d -F -d 'Scan or folder'
complete -c brimvale -n $d -l depth -x -d 'Levels compared'
complete -c brimvale -n $d -l top -x -d 'The most grown, at any depth'
complete -c brimvale -n $d -l size-by -x -a 'disk-use allocated size' -d 'The figure compared'
complete -c brimvale -n $d -l cluster-size -x -a '512 1K 2K 4K 8K 16K 32K 64K 128K 1M 64M' -d 'Cluster size'
complete -c brimvale -n $d -l json -d 'JSON output'
