# bash completion for gavrel-cli: the commands, then the options of the
# command at hand, file names after the options that take a file, and the
# fixed values of --tool and --status.

_gavrel_cli() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null 2>&1; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi

  local commands="article latest resolve history watch"
  local batch_options="--json --csv --no-bom --no-csv-protect --tsv --xlsx -o --output
    --resume -i --input --no-history --skip-known --interval --retries --wait-on-block
    --max-wait -q --quiet -v --verbose --timeout --proxy --noproxy --cacert --connect-to -A --user-agent
    -h --help -V --version"
  local history_options="--since --account --search --status --tool --limit --json --csv
    --no-bom --no-csv-protect --tsv --xlsx -o --output -h --help"
  local statuses="ok not_found deleted violation unavailable expired complaint migrated
    account_blocked send_failed system_error too_frequent verification_wall not_article
    no_account anti_spider bad_address network_failure cancelled"

  case $prev in
    -i | --input | -o | --output | --cacert | --feed)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --tool)
      COMPREPLY=($(compgen -W "article latest resolve watch" -- "$cur"))
      return
      ;;
    --status)
      COMPREPLY=($(compgen -W "$statuses" -- "$cur"))
      return
      ;;
    --proxy | --noproxy | --interval | --retries | --max-wait | --timeout | --connect-to | \
      -A | --user-agent | --skip-known | --since | --account | --search | --limit)
      return
      ;;
  esac

  # The command: the first word after the program that is not an option.
  local i command=""
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -*) ;;
      *) command=${words[i]}; break ;;
    esac
  done

  case $command in
    "")
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-h --help -V --version" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
      fi
      ;;
    article | latest | resolve)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$batch_options" -- "$cur"))
      else
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      ;;
    history)
      COMPREPLY=($(compgen -W "$history_options" -- "$cur"))
      ;;
    watch)
      if ((cword == i + 1)); then
        COMPREPLY=($(compgen -W "add remove list run" -- "$cur"))
      elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--feed --interval --timeout --proxy --noproxy --cacert
          --connect-to -A --user-agent -q --quiet -v --verbose -h --help" -- "$cur"))
      fi
      ;;
  esac
}

complete -F _gavrel_cli gavrel-cli
