/*
 * Maps a failed write's errno to fixed player-facing text, one string per listed code, with EACCES
 * and EPERM sharing the permission message.
 */
#include "write_failure.h"

#include <cerrno>

namespace plat {

const char* WriteFailureWords(int err)
{
    switch (err) {
    case ENOENT: return "文件夹不存在";
    case ENOTDIR: return "路径中有一段不是文件夹";
    case EACCES:
    case EPERM: return "没有写入权限";
    case EROFS: return "文件系统是只读的";
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "超出磁盘配额";
    case EFBIG: return "文件超出允许的大小";
    case EISDIR: return "是一个文件夹";
    case EIO: return "磁盘读写出错";
    // Any code not listed, zero included, yields nullptr.
    default: return nullptr;
    }
}

} // namespace plat
