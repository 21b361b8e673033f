// The texts of the error numbers that the drive calls can leave behind, as a Portuguese system words them.
#include "platform/Cp1252.h"
#include "platform/SystemInfo.h"
#include "platform/SysUtils.h"

namespace plat {

// Maps an error number to its message. Numbers outside the listed cases get a generic text that
// carries the number in decimal.
std::string SystemErrorText(std::uint32_t code) {
    switch (code) {
    case ERROR_SUCCESS:
        return "A operação foi concluída com êxito."_w;
    case ERROR_FILE_NOT_FOUND:
        return "O sistema não pode encontrar o arquivo especificado."_w;
    case ERROR_PATH_NOT_FOUND:
        return "O sistema não pode encontrar o caminho especificado."_w;
    case ERROR_ACCESS_DENIED:
        return "Acesso negado."_w;
    case ERROR_INVALID_DRIVE:
        return "O sistema não pode encontrar a unidade especificada."_w;
    case ERROR_NOT_READY:
        return "O dispositivo não está pronto."_w;
    case ERROR_WRONG_DISK:
        // The %1, %2 and %3 markers are returned as they stand, since nothing here fills them in.
        return "O disco errado está na unidade. Insira %2 (Número de série do volume: %3) na unidade %1."_w;
    case ERROR_NOT_SUPPORTED:
        return "A solicitação não é suportada."_w;
    case ERROR_BAD_NETPATH:
        return "O caminho da rede não foi encontrado."_w;
    case ERROR_INVALID_PARAMETER:
        return "O parâmetro está incorreto."_w;
    case ERROR_UNRECOGNIZED_VOLUME:
        return "O volume não contém um sistema de arquivos reconhecido."_w;
    case ERROR_NOT_CONNECTED:
        return "Esta conexão de rede não existe."_w;
    default:
        // Only the opening words go through the _w suffix. The decimal number and the closing
        // parenthesis are appended as they are.
        return "Erro desconhecido do sistema (código "_w + IntToStr(code) + ").";
    }
}

} // namespace plat
