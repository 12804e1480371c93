# fish completion for gavrel-cli: the commands, then the options of each.

set -l commands article latest resolve history watch
set -l batch article latest resolve

complete -c gavrel-cli -f
complete -c gavrel-cli -n "not __fish_seen_subcommand_from $commands" -a article -d 'The account behind each article link'
complete -c gavrel-cli -n "not __fish_seen_subcommand_from $commands" -a latest -d 'Each account\'s latest article'
complete -c gavrel-cli -n "not __fish_seen_subcommand_from $commands" -a resolve -d 'The permanent link behind each address'
complete -c gavrel-cli -n "not __fish_seen_subcommand_from $commands" -a history -d 'Past lookups'
complete -c gavrel-cli -n "not __fish_seen_subcommand_from $commands" -a watch -d 'Follow accounts'
complete -c gavrel-cli -s h -l help -d 'The help'
complete -c gavrel-cli -s V -l version -d 'The version'

set -l in_batch "__fish_seen_subcommand_from $batch"
complete -c gavrel-cli -n $in_batch -l json -d 'JSON lines'
complete -c gavrel-cli -n $in_batch -l csv -d 'CSV with a byte order mark'
complete -c gavrel-cli -n $in_batch -l no-bom -d 'CSV without the byte order mark'
complete -c gavrel-cli -n $in_batch -l no-csv-protect -d 'CSV values exactly as found'
complete -c gavrel-cli -n $in_batch -l tsv -d 'Tab-separated values'
complete -c gavrel-cli -n $in_batch -l xlsx -d 'An Excel workbook'
complete -c gavrel-cli -n $in_batch -s o -l output -r -F -d 'Write to FILE'
complete -c gavrel-cli -n $in_batch -l resume -d 'Carry on the records of the -o file'
complete -c gavrel-cli -n $in_batch -s i -l input -r -F -d 'Read the inputs from FILE'
complete -c gavrel-cli -n $in_batch -l no-history -d 'Keep no record of this run'
complete -c gavrel-cli -n $in_batch -l skip-known -x -d 'Take recent records from the history (days)'
complete -c gavrel-cli -n $in_batch -l interval -x -d 'Least pause between requests (seconds)'
complete -c gavrel-cli -n $in_batch -l retries -x -d 'Tries after a network failure'
complete -c gavrel-cli -n $in_batch -l wait-on-block -d 'Wait on a block instead of stopping'
complete -c gavrel-cli -n $in_batch -l max-wait -x -d 'Longest wait on a block'
complete -c gavrel-cli -n $in_batch -s q -l quiet -d 'No progress line'
complete -c gavrel-cli -n $in_batch -s v -l verbose -d 'Each request, redirect and status on standard error'
complete -c gavrel-cli -n $in_batch -l timeout -x -d 'Limit of each wait (seconds)'
complete -c gavrel-cli -n $in_batch -l proxy -x -d 'The proxy'
complete -c gavrel-cli -n $in_batch -l noproxy -x -d 'Hosts that go around the proxy'
complete -c gavrel-cli -n $in_batch -l cacert -r -F -d 'Extra root certificates (PEM)'
complete -c gavrel-cli -n $in_batch -l connect-to -x -d 'HOST1:PORT1:HOST2:PORT2'
complete -c gavrel-cli -n $in_batch -s A -l user-agent -x -d 'The User-Agent to send'
complete -c gavrel-cli -n $in_batch -F

set -l in_history "__fish_seen_subcommand_from history"
complete -c gavrel-cli -n $in_history -l since -x -d '7d, 12h or YYYY-MM-DD'
complete -c gavrel-cli -n $in_history -l account -x -d 'An account'
complete -c gavrel-cli -n $in_history -l search -x -d 'A text'
complete -c gavrel-cli -n $in_history -l status -x -a 'ok not_found deleted violation unavailable expired complaint migrated account_blocked send_failed system_error too_frequent verification_wall not_article no_account anti_spider bad_address network_failure cancelled'
complete -c gavrel-cli -n $in_history -l tool -x -a 'article latest resolve watch'
complete -c gavrel-cli -n $in_history -l limit -x -d 'At most N'
complete -c gavrel-cli -n $in_history -s o -l output -r -F -d 'Write to FILE'

complete -c gavrel-cli -n "__fish_seen_subcommand_from watch; and not __fish_seen_subcommand_from add remove list run" -a 'add remove list run'
complete -c gavrel-cli -n "__fish_seen_subcommand_from run" -l feed -r -F -d 'Write an Atom feed'
