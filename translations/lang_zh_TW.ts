<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于羽墨坊</source>
        <translation>關於羽墨坊</translation>
    </message>
    <message>
        <source>&lt;h2&gt;羽墨坊&lt;/h2&gt;</source>
        <translation>&lt;h2&gt;羽墨坊&lt;/h2&gt;</translation>
    </message>
    <message>
        <source>版本: 1.0.0.03</source>
        <translation>版本: 1.0.0.03</translation>
    </message>
    <message>
        <source>专业字体管理工具，支持安装、预览、比较和导出字体，提供便捷的字体管理体验。</source>
        <translation>專業字體管理工具，支援安裝、預覽、比較和匯出字體，提供便捷的字體管理體驗。</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;https://quillary.org&quot;&gt;访问官方网站&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://quillary.org&quot;&gt;訪問官方網站&lt;/a&gt;</translation>
    </message>
    <message>
        <source>© 2026 The Quillary developers</source>
        <translation>© 2026 The Quillary developers</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>高级字体管理器</source>
        <translation>高級字體管理器</translation>
    </message>
    <message>
        <source>羽墨坊</source>
        <translation>羽墨坊</translation>
    </message>
    <message>
        <source>字体列表</source>
        <translation>字體列表</translation>
    </message>
    <message>
        <source>搜索字体或标签...</source>
        <translation>搜尋字體或標籤...</translation>
    </message>
    <message>
        <source>安装字体</source>
        <translation>安裝字體</translation>
    </message>
    <message>
        <source>卸载字体</source>
        <translation>卸載字體</translation>
    </message>
    <message>
        <source>收藏</source>
        <extracomment>Column header of the exported font list: whether the family is a favourite</extracomment>
        <translation>收藏</translation>
    </message>
    <message>
        <source>添加标签</source>
        <translation>添加標籤</translation>
    </message>
    <message>
        <source>比较字体</source>
        <translation>比較字體</translation>
    </message>
    <message>
        <source>导出列表</source>
        <translation>匯出列表</translation>
    </message>
    <message>
        <source>导出文件</source>
        <translation>匯出檔案</translation>
    </message>
    <message>
        <source>字符映射</source>
        <translation>字元對應</translation>
    </message>
    <message>
        <source>按标签筛选</source>
        <translation>按標籤篩選</translation>
    </message>
    <message>
        <source>查找相似</source>
        <translation>尋找相似</translation>
    </message>
    <message>
        <source>字体预览</source>
        <translation>字體預覽</translation>
    </message>
    <message>
        <source>预览文本:</source>
        <translation>預覽文字:</translation>
    </message>
    <message>
        <source>中文预览 ABCDEFG 0123456789</source>
        <translation>中文預覽 ABCDEFG 0123456789</translation>
    </message>
    <message>
        <source>预设文本模板</source>
        <translation>預設文字範本</translation>
    </message>
    <message>
        <source>字号: 24</source>
        <translation>字號: 24</translation>
    </message>
    <message>
        <source>预览区</source>
        <translation>預覽區</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>就緒</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>一键重置</source>
        <translation>一鍵重置</translation>
    </message>
    <message>
        <source>关于羽墨坊</source>
        <translation>關於羽墨坊</translation>
    </message>
    <message>
        <source>确认重置</source>
        <translation>確認重置</translation>
    </message>
    <message>
        <source>确定要重置所有设置吗？这将清除所有自定义设置、收藏和标签，但不会删除已安装的字体。</source>
        <translation>確定要重置所有設定嗎？ 這將清除所有自定義設定、收藏和標籤，但不會删除已安裝的字體。</translation>
    </message>
    <message>
        <source>应用已重置到初始状态</source>
        <translation>應用已重置到初始狀態</translation>
    </message>
    <message>
        <source>重置完成</source>
        <translation>重置完成</translation>
    </message>
    <message>
        <source>所有设置已重置成功！</source>
        <translation>所有設定已重置成功！</translation>
    </message>
    <message>
        <source>已加载 %1 种字体</source>
        <translation>已載入 %1 種字體</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>粗體</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>斜體</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>常規</translation>
    </message>
    <message>
        <source>等宽字体</source>
        <translation>等寬字體</translation>
    </message>
    <message>
        <source>衬线字体</source>
        <translation>襯線字體</translation>
    </message>
    <message>
        <source>手写字体</source>
        <translation>手寫字體</translation>
    </message>
    <message>
        <source>装饰字体</source>
        <translation>裝飾字體</translation>
    </message>
    <message>
        <source>无衬线字体</source>
        <translation>無襯線字體</translation>
    </message>
    <message>
        <source>请输入标签名称 (留空显示所有):</source>
        <translation>請輸入標籤名稱 (留空顯示所有):</translation>
    </message>
    <message>
        <source>请输入标签名称:</source>
        <translation>請輸入標籤名稱:</translation>
    </message>
    <message>
        <source>已为 &apos;%1&apos; 添加标签: %2</source>
        <translation>已為 &apos;%1&apos; 添加標籤: %2</translation>
    </message>
    <message>
        <source>已从收藏中移除: </source>
        <translation>已從收藏中移除: </translation>
    </message>
    <message>
        <source>已添加到收藏: </source>
        <translation>已添加到收藏: </translation>
    </message>
    <message>
        <source>特性与轴</source>
        <translation>特性與軸</translation>
    </message>
    <message>
        <source>样张</source>
        <translation>樣張</translation>
    </message>
    <message>
        <source>瀑布</source>
        <translation>瀑布</translation>
    </message>
    <message>
        <source>字号: %1</source>
        <translation>字號: %1</translation>
    </message>
    <message>
        <source>默认预览文本</source>
        <translation>預設預覽文字</translation>
    </message>
    <message>
        <source>标题文本</source>
        <translation>標題文字</translation>
    </message>
    <message>
        <source>段落文本</source>
        <translation>段落文字</translation>
    </message>
    <message>
        <source>代码文本</source>
        <translation>程式碼文字</translation>
    </message>
    <message>
        <source>特殊字符</source>
        <translation>特殊字元</translation>
    </message>
    <message>
        <source>ABCDEFGHIJKLMNOPQRSTUVWXYZ
abcdefghijklmnopqrstuvwxyz
0123456789
中文预览字体效果</source>
        <translation>ABCDEFGHIJKLMNOPQRSTUVWXYZ
abcdefghijklmnopqrstuvwxyz
0123456789
中文預覽字體效果</translation>
    </message>
    <message>
        <source>羽墨坊 - 字体管理</source>
        <translation>羽墨坊 - 字體管理</translation>
    </message>
    <message>
        <source>这是一个用于测试字体显示效果的段落文本。它包含了中文、英文和数字，可以帮助您全面了解字体的显示特性。</source>
        <translation>這是一個用於測試字體顯示效果的段落文字。它包含了中文、英文和數字，可以幫助您全面瞭解字體的顯示特性。</translation>
    </message>
    <message>
        <source>function helloWorld() {
  console.log(&apos;Hello, 世界!&apos;);
  return 42;
}</source>
        <translation>function helloWorld() {
  console.log(&apos;Hello, 世界!&apos;);
  return 42;
}</translation>
    </message>
    <message>
        <source>!@#$%^&amp;*()_+-=[]{}\|;:&apos;&quot;,.&lt;&gt;/?
©®™°±×÷≈≠≤≥∞µ
中文标点：，。！？；：「」</source>
        <translation>!@#$%^&amp;*()_+-=[]{}\|;:&apos;&quot;,.&lt;&gt;/?
©®™°±×÷≈≠≤≥∞µ
中文標點：，。！？；：「」</translation>
    </message>
    <message>
        <source>字体家族: %1
</source>
        <translation>字體家族: %1
</translation>
    </message>
    <message>
        <source>样式: %1
</source>
        <translation>樣式: %1
</translation>
    </message>
    <message>
        <source>字号范围: %1 - %2
</source>
        <translation>字號範圍: %1 - %2
</translation>
    </message>
    <message>
        <source>行高: %1
</source>
        <translation>行高: %1
</translation>
    </message>
    <message>
        <source>固定宽度: %1
</source>
        <translation>固定寬度: %1
</translation>
    </message>
    <message>
        <source>是</source>
        <extracomment>Favourite column of the exported font list: the family is a favourite</extracomment>
        <translation>是</translation>
    </message>
    <message>
        <source>否</source>
        <extracomment>Favourite column of the exported font list: the family is not a favourite</extracomment>
        <translation>否</translation>
    </message>
    <message>
        <source>ascent: %1, descent: %2
</source>
        <translation>ascent: %1, descent: %2
</translation>
    </message>
    <message>
        <source>标签: %1
</source>
        <translation>標籤: %1
</translation>
    </message>
    <message>
        <source>文件位置: %1
</source>
        <translation>檔案位置: %1
</translation>
    </message>
    <message>
        <source>分类: %1
</source>
        <translation>分類: %1
</translation>
    </message>
    <message>
        <source>请至少选择两种字体进行比较</source>
        <translation>請至少選擇兩種字體進行比較</translation>
    </message>
    <message>
        <source>字体比较</source>
        <translation>字體比較</translation>
    </message>
    <message>
        <source>样式: %1 | 分类: %2</source>
        <translation>樣式: %1 | 分類: %2</translation>
    </message>
    <message>
        <source>字符映射表 - </source>
        <translation>字元對應表 - </translation>
    </message>
    <message>
        <source>查找结果</source>
        <translation>尋找結果</translation>
    </message>
    <message>
        <source>未找到相似字体</source>
        <translation>未找到相似字體</translation>
    </message>
    <message>
        <source>与 &apos;%1&apos; 相似的字体:

</source>
        <translation>與 &apos;%1&apos; 相似的字體:

</translation>
    </message>
    <message>
        <source>相似字体</source>
        <translation>相似字體</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>请先选择一种字体</source>
        <translation>請先選擇一種字體</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>資訊</translation>
    </message>
    <message>
        <source>选择字体文件</source>
        <translation>選擇字體檔案</translation>
    </message>
    <message>
        <source>字体文件 (*.ttf *.otf *.woff *.woff2 *.ttc)</source>
        <translation>字體檔案 (*.ttf *.otf *.woff *.woff2 *.ttc)</translation>
    </message>
    <message>
        <source>成功安装 %1 个字体文件</source>
        <translation>成功安裝 %1 個字體檔案</translation>
    </message>
    <message>
        <source>字体安装失败</source>
        <translation>字體安裝失敗</translation>
    </message>
    <message>
        <source>系统字体无法卸载</source>
        <translation>系統字體無法卸載</translation>
    </message>
    <message>
        <source>确认卸载</source>
        <translation>確認卸載</translation>
    </message>
    <message>
        <source>确定要卸载字体 &apos;%1&apos; 吗?</source>
        <translation>確定要卸載字體 &apos;%1&apos; 嗎?</translation>
    </message>
    <message>
        <source>确定要卸载字体 &apos;%1&apos; 吗?
同一文件中的以下字体也会被卸载: %2</source>
        <extracomment>A collection file is unregistered whole. %1 is the chosen family; %2 lists the other families of the same file, each in single quotes, separated by &quot;, &quot;.</extracomment>
        <translation>確定要卸載字體 &apos;%1&apos; 嗎?
同一檔案中的以下字體也會被卸載: %2</translation>
    </message>
    <message>
        <source>字体已卸载</source>
        <translation>字體已卸載</translation>
    </message>
    <message>
        <source>字体卸载失败</source>
        <translation>字體卸載失敗</translation>
    </message>
    <message>
        <source>系统字体无法导出</source>
        <translation>系統字體無法匯出</translation>
    </message>
    <message>
        <source>选择导出目录</source>
        <translation>選擇匯出目錄</translation>
    </message>
    <message>
        <source>字体文件已导出到: </source>
        <translation>字體檔案已匯出到: </translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>匯出失敗</translation>
    </message>
    <message>
        <source>导出字体列表</source>
        <translation>匯出字體列表</translation>
    </message>
    <message>
        <source>HTML文件 (*.html);;CSV文件 (*.csv);;文本文件 (*.txt)</source>
        <translation>HTML檔案 (*.html);;CSV檔案 (*.csv);;文字檔案 (*.txt)</translation>
    </message>
    <message>
        <source>导出时间: </source>
        <translation>匯出時間: </translation>
    </message>
    <message>
        <source>字体名称</source>
        <translation>字體名稱</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>樣式</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>分類</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>標籤</translation>
    </message>
    <message>
        <source>字体名称,样式,分类,标签,收藏
</source>
        <extracomment>Header line of the exported CSV file; keep the commas and the line end</extracomment>
        <translation>字體名稱,樣式,分類,標籤,收藏
</translation>
    </message>
    <message>
        <source>字体列表已导出</source>
        <translation>字體列表已匯出</translation>
    </message>
    <message>
        <source>导出完成</source>
        <translation>匯出完成</translation>
    </message>
    <message>
        <source>是否打开导出的文件？</source>
        <translation>是否開啟匯出的檔案？</translation>
    </message>
    <message numerus="yes">
        <source>只显示前 %n 种字体</source>
        <translation>
            <numerusform>只顯示前 %n 種字體</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>…另有 %n 种字体</source>
        <translation>
            <numerusform>…另有 %n 種字體</numerusform>
        </translation>
    </message>
    <message>
        <source>正在分析字体…</source>
        <translation>正在分析字型…</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>清除搜索</source>
        <translation>清除搜尋</translation>
    </message>
    <message>
        <source>放大预览</source>
        <translation>放大預覽</translation>
    </message>
    <message>
        <source>缩小预览</source>
        <translation>縮小預覽</translation>
    </message>
    <message>
        <source>默认预览字号</source>
        <translation>預設預覽字號</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>复制字体名称</source>
        <translation>複製字體名稱</translation>
    </message>
    <message>
        <source>移除标签</source>
        <translation>移除標籤</translation>
    </message>
    <message>
        <source>已移除 &apos;%1&apos; 的标签: %2</source>
        <translation>已移除 &apos;%1&apos; 的標籤: %2</translation>
    </message>
    <message>
        <source>不知道这种字体支持哪些语言</source>
        <translation>不知道這種字型支援哪些語言</translation>
    </message>
    <message>
        <source>所有语言</source>
        <translation>所有語言</translation>
    </message>
    <message>
        <source>能显示当前预览文字</source>
        <translation>能顯示目前預覽文字</translation>
    </message>
    <message>
        <source>显示 %1 / %2 种字体</source>
        <translation>顯示 %1 / %2 種字型</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>无</source>
        <translation>無</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>“%1”不是普通文件（可能是设备或管道），不能用来保存导出的列表。</source>
        <extracomment>%1 is the path the user chose for the exported list</extracomment>
        <translation>「%1」不是一般檔案（可能是裝置或管道），不能用來儲存匯出的清單。</translation>
    </message>
    <message>
        <source>已为所有程序安装 %1 个字体文件</source>
        <translation>已為所有程式安裝 %1 個字體檔案</translation>
    </message>
    <message>
        <source>以下字体文件无法为所有程序安装，没有留下不完整的副本:
%1</source>
        <translation>以下字體檔案無法為所有程式安裝，沒有留下不完整的副本:
%1</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>磁碟空間不足</translation>
    </message>
    <message>
        <source>无法写入文件夹 %1</source>
        <extracomment>%1 is the user&apos;s font folder</extracomment>
        <translation>無法寫入資料夾 %1</translation>
    </message>
    <message>
        <source>以下文件将被删除:
%1</source>
        <extracomment>%1 lists the font files, one per line, that uninstalling deletes from the user&apos;s font folder</extracomment>
        <translation>以下檔案將被刪除:
%1</translation>
    </message>
    <message>
        <source>为所有程序安装</source>
        <translation>為所有程式安裝</translation>
    </message>
    <message>
        <source>以字体本身显示名称</source>
        <translation>以字型本身顯示名稱</translation>
    </message>
    <message>
        <source>标签最多 %1 个字符，当前 %2 个字符。请缩短后再确定。</source>
        <translation>標籤最多 %1 個字元，目前 %2 個字元。請縮短後再確定。</translation>
    </message>
    <message>
        <source>无法保存设置：%1 无法写入。更改暂时保留在内存中，下次编辑或关闭时会再试。</source>
        <translation>無法儲存設定：%1 無法寫入。變更暫時保留在記憶體中，下次編輯或關閉時會再試。</translation>
    </message>
    <message>
        <source>设置文件 %1 已损坏，已改名为 %2，以默认设置启动。</source>
        <translation>設定檔 %1 已損壞，已改名為 %2，以預設設定啟動。</translation>
    </message>
    <message>
        <source>设置文件 %1 不是普通文件，未打开，以默认设置启动；本次更改不会保存。</source>
        <translation>設定檔 %1 不是一般檔案，未開啟，以預設設定啟動；本次變更不會儲存。</translation>
    </message>
    <message numerus="yes">
        <source>文件夹: %1（%n 个文件）</source>
        <translation>
            <numerusform>資料夾: %1（%n 個檔案）</numerusform>
        </translation>
    </message>
    <message>
        <source>文件: %1（索引 %2）</source>
        <translation>檔案: %1（索引 %2）</translation>
    </message>
    <message>
        <source>文件: %1</source>
        <translation>檔案: %1</translation>
    </message>
    <message>
        <source>位图</source>
        <translation>點陣圖</translation>
    </message>
    <message>
        <source>可安装</source>
        <translation>可安裝</translation>
    </message>
    <message>
        <source>受限（不可嵌入）</source>
        <translation>受限（不可嵌入）</translation>
    </message>
    <message>
        <source>预览和打印</source>
        <translation>預覽和列印</translation>
    </message>
    <message>
        <source>可编辑</source>
        <translation>可編輯</translation>
    </message>
    <message>
        <source>不可子集化</source>
        <translation>不可子集化</translation>
    </message>
    <message>
        <source>仅限嵌入位图</source>
        <translation>僅限嵌入點陣圖</translation>
    </message>
    <message>
        <source>版本: %1</source>
        <translation>版本: %1</translation>
    </message>
    <message>
        <source>设计师: %1</source>
        <translation>設計師: %1</translation>
    </message>
    <message>
        <source>设计师网址: %1</source>
        <translation>設計師網址: %1</translation>
    </message>
    <message>
        <source>版权: %1</source>
        <translation>版權: %1</translation>
    </message>
    <message>
        <source>许可协议: %1</source>
        <translation>授權條款: %1</translation>
    </message>
    <message>
        <source>许可协议网址: %1</source>
        <translation>授權條款網址: %1</translation>
    </message>
    <message>
        <source>说明: %1</source>
        <translation>說明: %1</translation>
    </message>
    <message>
        <source>厂商: %1</source>
        <translation>廠商: %1</translation>
    </message>
    <message>
        <source>厂商代码: %1</source>
        <translation>廠商代碼: %1</translation>
    </message>
    <message>
        <source>格式: %1</source>
        <translation>格式: %1</translation>
    </message>
    <message>
        <source>可变: %1</source>
        <translation>可變: %1</translation>
    </message>
    <message>
        <source>彩色: %1</source>
        <translation>彩色: %1</translation>
    </message>
    <message>
        <source>字形数: %1</source>
        <translation>字形數: %1</translation>
    </message>
    <message>
        <source>样式数: %1</source>
        <translation>樣式數: %1</translation>
    </message>
    <message>
        <source>嵌入许可: %1</source>
        <translation>嵌入許可: %1</translation>
    </message>
    <message>
        <source>语言: %1</source>
        <translation>語言: %1</translation>
    </message>
    <message numerus="yes">
        <source>语言: %n 种语言</source>
        <translation>
            <numerusform>語言: %n 種語言</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>语言: %1（%n 种语言）</source>
        <translation>
            <numerusform>語言: %1（%n 種語言）</numerusform>
        </translation>
    </message>
    <message>
        <source>所有属性</source>
        <translation>所有屬性</translation>
    </message>
    <message>
        <source>可变字体</source>
        <translation>可變字型</translation>
    </message>
    <message>
        <source>彩色字体</source>
        <translation>彩色字型</translation>
    </message>
    <message>
        <source>含小型大写字母</source>
        <translation>含小型大寫字母</translation>
    </message>
    <message>
        <source>含旧式数字</source>
        <translation>含舊式數字</translation>
    </message>
    <message>
        <source>含表格数字</source>
        <translation>含表格數字</translation>
    </message>
    <message>
        <source>含样式集</source>
        <translation>含樣式集</translation>
    </message>
    <message>
        <source>有嵌入限制</source>
        <translation>有嵌入限制</translation>
    </message>
    <message>
        <source>拉丁字母</source>
        <translation>拉丁字母</translation>
    </message>
    <message>
        <source>西里尔字母</source>
        <translation>西里爾字母</translation>
    </message>
    <message>
        <source>希腊字母</source>
        <translation>希臘字母</translation>
    </message>
    <message>
        <source>假名</source>
        <translation>假名</translation>
    </message>
    <message>
        <source>谚文</source>
        <translation>諺文</translation>
    </message>
    <message>
        <source>阿拉伯字母</source>
        <translation>阿拉伯字母</translation>
    </message>
    <message>
        <source>希伯来字母</source>
        <translation>希伯來字母</translation>
    </message>
    <message>
        <source>天城文</source>
        <translation>天城文</translation>
    </message>
    <message>
        <source>孟加拉文</source>
        <translation>孟加拉文</translation>
    </message>
    <message>
        <source>泰米尔文</source>
        <translation>坦米爾文</translation>
    </message>
    <message>
        <source>泰文</source>
        <translation>泰文</translation>
    </message>
    <message>
        <source>老挝文</source>
        <translation>寮文</translation>
    </message>
    <message>
        <source>高棉文</source>
        <translation>高棉文</translation>
    </message>
    <message>
        <source>缅甸文</source>
        <translation>緬甸文</translation>
    </message>
    <message>
        <source>藏文</source>
        <translation>藏文</translation>
    </message>
    <message>
        <source>蒙古文</source>
        <translation>蒙古文</translation>
    </message>
    <message>
        <source>亚美尼亚字母</source>
        <translation>亞美尼亞字母</translation>
    </message>
    <message>
        <source>格鲁吉亚字母</source>
        <translation>喬治亞字母</translation>
    </message>
    <message>
        <source>埃塞俄比亚文</source>
        <translation>衣索比亞文</translation>
    </message>
    <message>
        <source>汉字（简体/繁体）</source>
        <translation>漢字（簡體/繁體）</translation>
    </message>
    <message>
        <source>汉字（简体）</source>
        <translation>漢字（簡體）</translation>
    </message>
    <message>
        <source>汉字（繁体）</source>
        <translation>漢字（繁體）</translation>
    </message>
    <message>
        <source>汉字</source>
        <translation>漢字</translation>
    </message>
    <message>
        <source>固定宽度字体</source>
        <translation>固定寬度字型</translation>
    </message>
    <message>
        <source>正在读取字体属性… %1</source>
        <translation>正在讀取字型屬性… %1</translation>
    </message>
    <message>
        <source>导出字体样张…</source>
        <translation>匯出字型樣張…</translation>
    </message>
    <message>
        <source>字体样张已导出到: %1</source>
        <translation>字型樣張已匯出到: %1</translation>
    </message>
    <message>
        <source>已取消导出字体样张，未写入文件</source>
        <translation>已取消匯出字型樣張，未寫入檔案</translation>
    </message>
    <message>
        <source>无法导出字体样张到 %1: %2</source>
        <translation>無法匯出字型樣張到 %1: %2</translation>
    </message>
    <message>
        <source>特性: %1</source>
        <translation>特性: %1</translation>
    </message>
    <message>
        <source>轴: %1</source>
        <translation>軸: %1</translation>
    </message>
    <message>
        <source>导出字体样张</source>
        <translation>匯出字型樣張</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF 檔案 (*.pdf)</translation>
    </message>
    <message>
        <source>正在导出字体样张…</source>
        <translation>正在匯出字型樣張…</translation>
    </message>
    <message>
        <source>字重相同</source>
        <translation>字重相同</translation>
    </message>
    <message>
        <source>字重相近</source>
        <translation>字重相近</translation>
    </message>
    <message>
        <source>字宽相同</source>
        <translation>字寬相同</translation>
    </message>
    <message>
        <source>字宽相近</source>
        <translation>字寬相近</translation>
    </message>
    <message>
        <source>x 字高相同</source>
        <translation>x 字高相同</translation>
    </message>
    <message>
        <source>x 字高相近</source>
        <translation>x 字高相近</translation>
    </message>
    <message>
        <source>笔画对比相同</source>
        <translation>筆畫對比相同</translation>
    </message>
    <message>
        <source>笔画对比相近</source>
        <translation>筆畫對比相近</translation>
    </message>
    <message>
        <source>倾斜相同</source>
        <translation>傾斜相同</translation>
    </message>
    <message>
        <source>倾斜相近</source>
        <translation>傾斜相近</translation>
    </message>
    <message>
        <source>仅分类相同</source>
        <translation>僅分類相同</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <extracomment>Joins two reasons why a font is similar (&quot;字重相同&quot; and &quot;字宽相近&quot;).</extracomment>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>同类: %1</source>
        <extracomment>A reason why a font is similar; %1 is a category (&quot;无衬线字体&quot;)</extracomment>
        <translation>同類: %1</translation>
    </message>
    <message>
        <source>未测量</source>
        <extracomment>Said of a font whose look could not be read, in place of how close it is</extracomment>
        <translation>未測量</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>How close a font looks to the chosen one; %1 is a number from 0 to 100</extracomment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>最相似的字体</source>
        <translation>最相似的字體</translation>
    </message>
    <message>
        <source>全部相似字体</source>
        <translation>全部相似字體</translation>
    </message>
    <message>
        <source>完整列表</source>
        <translation>完整清單</translation>
    </message>
    <message>
        <source>在列表中显示</source>
        <translation>在清單中顯示</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>已对所有程序停用</source>
        <translation>已對所有程式停用</translation>
    </message>
    <message>
        <source>已停用</source>
        <extracomment>Spoken after a family&apos;s name in the font list.</extracomment>
        <translation>已停用</translation>
    </message>
    <message numerus="yes">
        <source>已停用 %n 个字体</source>
        <translation>
            <numerusform>已停用 %n 個字體</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已启用 %n 个字体</source>
        <translation>
            <numerusform>已啟用 %n 個字體</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已停用 %n 个字体文件</source>
        <translation>
            <numerusform>已停用 %n 個字體檔案</numerusform>
        </translation>
    </message>
    <message>
        <source>没有可停用的字体文件: %1</source>
        <translation>沒有可停用的字體檔案: %1</translation>
    </message>
    <message>
        <source>确认停用</source>
        <translation>確認停用</translation>
    </message>
    <message>
        <source>同一文件中的以下字体也会被停用: %1</source>
        <extracomment>The files of the chosen families also hold these families (a .ttc collection), and disabling turns off whole files. %1 lists them, each in single quotes, separated by &quot;, &quot;.</extracomment>
        <translation>同一檔案中的以下字體也會被停用: %1</translation>
    </message>
    <message>
        <source>确定要停用吗？</source>
        <translation>確定要停用嗎？</translation>
    </message>
    <message>
        <source>停用后，没有任何已启用的字体能显示以下语言: %1。
界面和其他程序中的这些文字可能无法显示。确定要停用吗？</source>
        <translation>停用後，沒有任何已啟用的字體能顯示以下語言: %1。
介面和其他程式中的這些文字可能無法顯示。確定要停用嗎？</translation>
    </message>
    <message>
        <source>文件 %1 不是本程序写的，未做任何更改。</source>
        <translation>檔案 %1 不是本程式寫的，未做任何變更。</translation>
    </message>
    <message>
        <source>无法读取文件 %1（%2），未做任何更改。</source>
        <translation>無法讀取檔案 %1（%2），未做任何變更。</translation>
    </message>
    <message>
        <source>文件 %1 已损坏，未做任何更改。</source>
        <translation>檔案 %1 已損壞，未做任何變更。</translation>
    </message>
    <message>
        <source>文件夹 %1 不属于当前用户，未做任何更改。</source>
        <translation>資料夾 %1 不屬於目前使用者，未做任何變更。</translation>
    </message>
    <message>
        <source>无法写入文件 %1（%2），未做任何更改。</source>
        <translation>無法寫入檔案 %1（%2），未做任何變更。</translation>
    </message>
    <message>
        <source>“%1”没有可以检查字形的字体文件。</source>
        <extracomment>%1 is a font family name</extracomment>
        <translation>「%1」沒有可以檢查字符的字型檔。</translation>
    </message>
    <message>
        <source>未选择字体：没有字体符合当前的筛选条件</source>
        <translation>未選擇字型：沒有字型符合目前的篩選條件</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>清除篩選</translation>
    </message>
    <message>
        <source>所有分类</source>
        <translation>所有分類</translation>
    </message>
    <message>
        <source>字体集筛选</source>
        <translation>字體集篩選</translation>
    </message>
    <message>
        <source>分类筛选</source>
        <translation>分類篩選</translation>
    </message>
    <message>
        <source>将当前筛选存为字体集…</source>
        <translation>將目前篩選存為字體集…</translation>
    </message>
    <message>
        <source>编辑字体集…</source>
        <translation>編輯字體集…</translation>
    </message>
    <message>
        <source>重命名字体集…</source>
        <translation>重新命名字體集…</translation>
    </message>
    <message>
        <source>删除字体集</source>
        <translation>刪除字體集</translation>
    </message>
    <message>
        <source>导出字体集…</source>
        <translation>匯出字體集…</translation>
    </message>
    <message>
        <source>导入字体集…</source>
        <translation>匯入字體集…</translation>
    </message>
    <message>
        <source>所有字体</source>
        <translation>所有字型</translation>
    </message>
    <message>
        <source>%1 (规则无法读取)</source>
        <translation>%1 (規則無法讀取)</translation>
    </message>
    <message>
        <source>标签: %1 (%2)</source>
        <translation>標籤: %1 (%2)</translation>
    </message>
    <message>
        <source>字体集的规则无法读取，已原样保留: %1</source>
        <translation>字體集的規則無法讀取，已原樣保留: %1</translation>
    </message>
    <message>
        <source>无法保存字体集: %1</source>
        <translation>無法儲存字體集: %1</translation>
    </message>
    <message>
        <source>请先选择一个字体集</source>
        <translation>請先選擇一個字體集</translation>
    </message>
    <message>
        <source>保存字体集</source>
        <translation>儲存字體集</translation>
    </message>
    <message>
        <source>字体集名称:</source>
        <translation>字體集名稱:</translation>
    </message>
    <message>
        <source>已保存字体集: %1</source>
        <translation>已儲存字體集: %1</translation>
    </message>
    <message>
        <source>重命名字体集</source>
        <translation>重新命名字體集</translation>
    </message>
    <message>
        <source>确定要删除字体集“%1”吗？字体和标签不受影响。</source>
        <translation>確定要刪除字體集「%1」嗎？字型和標籤不受影響。</translation>
    </message>
    <message>
        <source>已删除字体集: %1</source>
        <translation>已刪除字體集: %1</translation>
    </message>
    <message>
        <source>导出字体集</source>
        <translation>匯出字體集</translation>
    </message>
    <message>
        <source>字体集文件 (*.quillary-collection)</source>
        <translation>字體集檔案 (*.quillary-collection)</translation>
    </message>
    <message>
        <source>无法写入文件: %1</source>
        <translation>無法寫入檔案: %1</translation>
    </message>
    <message>
        <source>已导出字体集: %1</source>
        <translation>已匯出字體集: %1</translation>
    </message>
    <message>
        <source>导入字体集</source>
        <translation>匯入字體集</translation>
    </message>
    <message>
        <source>不是字体集文件: %1</source>
        <translation>不是字體集檔案: %1</translation>
    </message>
    <message>
        <source>已导入字体集: %1</source>
        <translation>已匯入字體集: %1</translation>
    </message>
    <message>
        <source>编辑字体集</source>
        <translation>編輯字體集</translation>
    </message>
    <message>
        <source>字体集名称</source>
        <translation>字體集名稱</translation>
    </message>
    <message>
        <source>条件的组合方式</source>
        <translation>條件的組合方式</translation>
    </message>
    <message>
        <source>满足全部条件</source>
        <translation>符合全部條件</translation>
    </message>
    <message>
        <source>满足任一条件</source>
        <translation>符合任一條件</translation>
    </message>
    <message>
        <source>字体集的条件</source>
        <translation>字體集的條件</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>條件</translation>
    </message>
    <message>
        <source>值</source>
        <translation>值</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>名稱:</translation>
    </message>
    <message>
        <source>组合:</source>
        <translation>組合:</translation>
    </message>
    <message>
        <source>添加条件</source>
        <translation>新增條件</translation>
    </message>
    <message>
        <source>删除条件</source>
        <translation>刪除條件</translation>
    </message>
    <message>
        <source>名称包含</source>
        <translation>名稱包含</translation>
    </message>
    <message>
        <source>带有任一标签</source>
        <translation>帶有任一標籤</translation>
    </message>
    <message>
        <source>带有全部标签</source>
        <translation>帶有全部標籤</translation>
    </message>
    <message>
        <source>支持语言</source>
        <translation>支援語言</translation>
    </message>
    <message>
        <source>具有属性</source>
        <translation>具有屬性</translation>
    </message>
    <message>
        <source>由我安装</source>
        <translation>由我安裝</translation>
    </message>
    <message>
        <source>%1/%2 样式已停用</source>
        <translation>%1/%2 樣式已停用</translation>
    </message>
    <message>
        <source>无法写入样式规则文件: %1</source>
        <translation>無法寫入樣式規則檔案: %1</translation>
    </message>
    <message>
        <source>已启用样式: %1 %2</source>
        <translation>已啟用樣式: %1 %2</translation>
    </message>
    <message>
        <source>已停用样式: %1 %2</source>
        <translation>已停用樣式: %1 %2</translation>
    </message>
    <message>
        <source>样式列表</source>
        <translation>樣式列表</translation>
    </message>
    <message>
        <source>取消勾选一个样式即对所有程序停用它</source>
        <translation>取消勾選一個樣式即對所有程式停用它</translation>
    </message>
    <message>
        <source>与某字体相似 (字体, 数量)</source>
        <extracomment>The value is a family and how many of its closest families, as &quot;Noto Sans, 10&quot;.</extracomment>
        <translation>與某字型相似 (字型, 數量)</translation>
    </message>
    <message>
        <source>程序标志</source>
        <translation>程式標誌</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>選單</translation>
    </message>
    <message>
        <source>语言、设置、字体体检和关于</source>
        <translation>語言、設定、字體體檢和關於</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>搜索字体或标签</source>
        <translation>搜尋字體或標籤</translation>
    </message>
    <message>
        <source>按语言筛选</source>
        <translation>按語言篩選</translation>
    </message>
    <message>
        <source>只显示支持所选语言的字体</source>
        <translation>只顯示支援所選語言的字體</translation>
    </message>
    <message>
        <source>按属性筛选</source>
        <translation>按屬性篩選</translation>
    </message>
    <message>
        <source>只显示具有所选属性的字体</source>
        <translation>只顯示具有所選屬性的字體</translation>
    </message>
    <message>
        <source>每行一个字体族；收藏和已停用的字体会注明</source>
        <translation>每列一個字體族；收藏和已停用的字體會註明</translation>
    </message>
    <message>
        <source>预览文本</source>
        <translation>預覽文字</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>字號</translation>
    </message>
    <message>
        <source>预览方式</source>
        <translation>預覽方式</translation>
    </message>
    <message>
        <source>样张：整段文本；瀑布：每个字号一行</source>
        <translation>樣張：整段文字；瀑布：每個字號一行</translation>
    </message>
    <message>
        <source>以所选字体显示的预览文本</source>
        <translation>以所選字體顯示的預覽文字</translation>
    </message>
    <message>
        <source>预览文本在每个字号下各显示一行</source>
        <translation>預覽文字在每個字號下各顯示一行</translation>
    </message>
    <message>
        <source>字体信息</source>
        <translation>字體資訊</translation>
    </message>
    <message>
        <source>正在测量字体外观…</source>
        <translation>正在測量字型外觀…</translation>
    </message>
    <message>
        <source>外观测量已取消，未测量的字体排在最后</source>
        <translation>外觀測量已取消，未測量的字型排在最後</translation>
    </message>
    <message>
        <source>已收藏</source>
        <extracomment>Spoken after a family&apos;s name in the font list.</extracomment>
        <translation>已收藏</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>字形检查</source>
        <translation>字形檢查</translation>
    </message>
    <message>
        <source>导出进度</source>
        <translation>匯出進度</translation>
    </message>
    <message>
        <source>字体外观缓存不可用，已直接读取字体文件：%1</source>
        <translation>字型外觀快取無法使用，已直接讀取字型檔：%1</translation>
    </message>
</context>
<context>
    <name>OpenTypeFeature</name>
    <message>
        <source>所有替代字形</source>
        <translation>所有替代字形</translation>
    </message>
    <message>
        <source>基字上方符号定位</source>
        <translation>基字上方符號定位</translation>
    </message>
    <message>
        <source>替代分数</source>
        <translation>替代分數</translation>
    </message>
    <message>
        <source>基字下方符号定位</source>
        <translation>基字下方符號定位</translation>
    </message>
    <message>
        <source>大写转小号大写字母</source>
        <translation>大寫轉小號大寫字母</translation>
    </message>
    <message>
        <source>大写转小型大写字母</source>
        <translation>大寫轉小型大寫字母</translation>
    </message>
    <message>
        <source>上下文替代</source>
        <translation>上下文替代</translation>
    </message>
    <message>
        <source>大小写敏感形式</source>
        <translation>大小寫敏感形式</translation>
    </message>
    <message>
        <source>字形组合与分解</source>
        <translation>字形組合與分解</translation>
    </message>
    <message>
        <source>上下文连字</source>
        <translation>上下文連字</translation>
    </message>
    <message>
        <source>大写字母间距</source>
        <translation>大寫字母間距</translation>
    </message>
    <message>
        <source>上下文花体</source>
        <translation>上下文花體</translation>
    </message>
    <message>
        <source>草书连接定位</source>
        <translation>草書連接定位</translation>
    </message>
    <message>
        <source>距离调整</source>
        <translation>距離調整</translation>
    </message>
    <message>
        <source>自选连字</source>
        <translation>自選連字</translation>
    </message>
    <message>
        <source>分母</source>
        <translation>分母</translation>
    </message>
    <message>
        <source>专家字形</source>
        <translation>專家字形</translation>
    </message>
    <message>
        <source>行末替代字形</source>
        <translation>行末替代字形</translation>
    </message>
    <message>
        <source>词尾形式</source>
        <translation>詞尾形式</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>分數</translation>
    </message>
    <message>
        <source>全角</source>
        <translation>全形</translation>
    </message>
    <message>
        <source>半角替代宽度</source>
        <translation>半形替代寬度</translation>
    </message>
    <message>
        <source>古体字形</source>
        <translation>古體字形</translation>
    </message>
    <message>
        <source>横排假名替代</source>
        <translation>橫排假名替代</translation>
    </message>
    <message>
        <source>古体连字</source>
        <translation>古體連字</translation>
    </message>
    <message>
        <source>半角</source>
        <translation>半形</translation>
    </message>
    <message>
        <source>词首形式</source>
        <translation>詞首形式</translation>
    </message>
    <message>
        <source>独立形式</source>
        <translation>獨立形式</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>斜體</translation>
    </message>
    <message>
        <source>JIS2004 字形</source>
        <translation>JIS2004 字形</translation>
    </message>
    <message>
        <source>JIS78 字形</source>
        <translation>JIS78 字形</translation>
    </message>
    <message>
        <source>JIS83 字形</source>
        <translation>JIS83 字形</translation>
    </message>
    <message>
        <source>JIS90 字形</source>
        <translation>JIS90 字形</translation>
    </message>
    <message>
        <source>字偶间距</source>
        <translation>字偶間距</translation>
    </message>
    <message>
        <source>标准连字</source>
        <translation>標準連字</translation>
    </message>
    <message>
        <source>谚文初声字形</source>
        <translation>諺文初聲字形</translation>
    </message>
    <message>
        <source>等高数字</source>
        <translation>等高數字</translation>
    </message>
    <message>
        <source>本地化字形</source>
        <translation>在地化字形</translation>
    </message>
    <message>
        <source>附加符号定位</source>
        <translation>附加符號定位</translation>
    </message>
    <message>
        <source>词中形式</source>
        <translation>詞中形式</translation>
    </message>
    <message>
        <source>数学希腊字母</source>
        <translation>數學希臘字母</translation>
    </message>
    <message>
        <source>符号间定位</source>
        <translation>符號間定位</translation>
    </message>
    <message>
        <source>注释替代字形</source>
        <translation>註解替代字形</translation>
    </message>
    <message>
        <source>分子</source>
        <translation>分子</translation>
    </message>
    <message>
        <source>旧式数字</source>
        <translation>舊式數字</translation>
    </message>
    <message>
        <source>序数</source>
        <translation>序數</translation>
    </message>
    <message>
        <source>装饰符号</source>
        <translation>裝飾符號</translation>
    </message>
    <message>
        <source>比例替代宽度</source>
        <translation>比例替代寬度</translation>
    </message>
    <message>
        <source>小号大写字母</source>
        <translation>小號大寫字母</translation>
    </message>
    <message>
        <source>比例假名</source>
        <translation>比例假名</translation>
    </message>
    <message>
        <source>比例数字</source>
        <translation>比例數字</translation>
    </message>
    <message>
        <source>比例宽度</source>
        <translation>比例寬度</translation>
    </message>
    <message>
        <source>四分之一宽</source>
        <translation>四分之一寬</translation>
    </message>
    <message>
        <source>必需上下文替代</source>
        <translation>必要上下文替代</translation>
    </message>
    <message>
        <source>必需连字</source>
        <translation>必要連字</translation>
    </message>
    <message>
        <source>必需变体替代</source>
        <translation>必要變體替代</translation>
    </message>
    <message>
        <source>风格替代</source>
        <translation>風格替代</translation>
    </message>
    <message>
        <source>科学下标</source>
        <translation>科學下標</translation>
    </message>
    <message>
        <source>小型大写字母</source>
        <translation>小型大寫字母</translation>
    </message>
    <message>
        <source>简体字形</source>
        <translation>簡體字形</translation>
    </message>
    <message>
        <source>下标</source>
        <translation>下標</translation>
    </message>
    <message>
        <source>上标</source>
        <translation>上標</translation>
    </message>
    <message>
        <source>花体</source>
        <translation>花體</translation>
    </message>
    <message>
        <source>标题字形</source>
        <translation>標題字形</translation>
    </message>
    <message>
        <source>谚文终声字形</source>
        <translation>諺文終聲字形</translation>
    </message>
    <message>
        <source>等宽数字</source>
        <translation>等寬數字</translation>
    </message>
    <message>
        <source>繁体字形</source>
        <translation>繁體字形</translation>
    </message>
    <message>
        <source>三分之一宽</source>
        <translation>三分之一寬</translation>
    </message>
    <message>
        <source>大小写同形</source>
        <translation>大小寫同形</translation>
    </message>
    <message>
        <source>竖排替代度量</source>
        <translation>直排替代度量</translation>
    </message>
    <message>
        <source>竖排字形</source>
        <translation>直排字形</translation>
    </message>
    <message>
        <source>谚文中声字形</source>
        <translation>諺文中聲字形</translation>
    </message>
    <message>
        <source>竖排假名替代</source>
        <translation>直排假名替代</translation>
    </message>
    <message>
        <source>竖排字偶间距</source>
        <translation>直排字偶間距</translation>
    </message>
    <message>
        <source>竖排比例替代度量</source>
        <translation>直排比例替代度量</translation>
    </message>
    <message>
        <source>竖排替代与旋转</source>
        <translation>直排替代與旋轉</translation>
    </message>
    <message>
        <source>带斜线的零</source>
        <translation>帶斜線的零</translation>
    </message>
    <message>
        <source>样式集 %1</source>
        <translation>樣式集 %1</translation>
    </message>
    <message>
        <source>字符变体 %1</source>
        <translation>字元變體 %1</translation>
    </message>
</context>
<context>
    <name>VariationAxis</name>
    <message>
        <source>斜体</source>
        <translation>斜體</translation>
    </message>
    <message>
        <source>视觉字号</source>
        <translation>視覺字級</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>傾斜</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>寬度</translation>
    </message>
    <message>
        <source>字重</source>
        <translation>字重</translation>
    </message>
</context>
<context>
    <name>quillary::CharMapDialog</name>
    <message>
        <source>%1  %2  |  区块: %3  |  UTF-8: %4</source>
        <translation>%1  %2  |  區塊: %3  |  UTF-8: %4</translation>
    </message>
    <message>
        <source>字形检查…</source>
        <translation>字符檢查…</translation>
    </message>
    <message>
        <source>字符、U+4E00 或名称</source>
        <translation>字元、U+4E00 或名稱</translation>
    </message>
    <message>
        <source>复制字符</source>
        <translation>複製字元</translation>
    </message>
    <message>
        <source>未找到匹配的字符</source>
        <translation>找不到相符的字元</translation>
    </message>
    <message>
        <source>Unicode 区块</source>
        <translation>Unicode 區塊</translation>
    </message>
    <message>
        <source>搜索字符</source>
        <translation>搜尋字元</translation>
    </message>
    <message>
        <source>输入字符、U+4E00 形式的码位或字符名称</source>
        <translation>輸入字元、U+4E00 形式的碼位或字元名稱</translation>
    </message>
    <message>
        <source>字符表</source>
        <translation>字元表</translation>
    </message>
    <message>
        <source>方向键移动当前字符，双击或 Ctrl+C 复制</source>
        <translation>方向鍵移動目前字元，按兩下或 Ctrl+C 複製</translation>
    </message>
</context>
<context>
    <name>quillary::CompareDialog</name>
    <message>
        <source>比较的字体</source>
        <translation>比較的字體</translation>
    </message>
    <message>
        <source>比较文本</source>
        <translation>比較文字</translation>
    </message>
    <message>
        <source>比较字号</source>
        <translation>比較字號</translation>
    </message>
    <message>
        <source>字号: %1</source>
        <translation>字號: %1</translation>
    </message>
</context>
<context>
    <name>quillary::FontDoctorDialog</name>
    <message>
        <source>字体体检</source>
        <translation>字型體檢</translation>
    </message>
    <message>
        <source>字体体检…</source>
        <translation>字型體檢…</translation>
    </message>
    <message>
        <source>发现</source>
        <translation>發現</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>資料夾</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>停用其他文件</source>
        <translation>停用其他檔案</translation>
    </message>
    <message>
        <source>停用此文件</source>
        <translation>停用此檔案</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>開啟所在資料夾</translation>
    </message>
    <message>
        <source>复制路径</source>
        <translation>複製路徑</translation>
    </message>
    <message>
        <source>导出报告…</source>
        <translation>匯出報告…</translation>
    </message>
    <message>
        <source>正在检查字体文件…</source>
        <translation>正在檢查字型檔案…</translation>
    </message>
    <message>
        <source>检查已取消</source>
        <translation>檢查已取消</translation>
    </message>
    <message>
        <source>检查了 %1 个文件，发现 %2 个问题</source>
        <extracomment>%1 is the number of font files checked, %2 the number of findings</extracomment>
        <translation>檢查了 %1 個檔案，發現 %2 個問題</translation>
    </message>
    <message>
        <source>（此 FreeType 未带 OpenType 验证模块，未检查 GSUB、GPOS 和 GDEF）</source>
        <translation>（此 FreeType 未附 OpenType 驗證模組，未檢查 GSUB、GPOS 和 GDEF）</translation>
    </message>
    <message>
        <source>完全相同的文件</source>
        <translation>完全相同的檔案</translation>
    </message>
    <message>
        <source>PostScript 名称相同</source>
        <translation>PostScript 名稱相同</translation>
    </message>
    <message>
        <source>字族和样式相同</source>
        <translation>字族和樣式相同</translation>
    </message>
    <message>
        <source>被新版本遮盖的旧版本</source>
        <translation>被新版本遮蓋的舊版本</translation>
    </message>
    <message>
        <source>可变字体与静态字体并存</source>
        <translation>可變字型與靜態字型並存</translation>
    </message>
    <message>
        <source>损坏的文件</source>
        <translation>損壞的檔案</translation>
    </message>
    <message>
        <source>FreeType 无法打开</source>
        <translation>FreeType 無法開啟</translation>
    </message>
    <message>
        <source>缺少表: %1</source>
        <extracomment>%1 lists OpenType table tags, such as &quot;cmap, name&quot;</extracomment>
        <translation>缺少表格: %1</translation>
    </message>
    <message>
        <source>表未通过验证: %1</source>
        <extracomment>%1 lists OpenType table tags, such as &quot;GSUB&quot;</extracomment>
        <translation>表格未通過驗證: %1</translation>
    </message>
    <message>
        <source>fontconfig 跳过了此文件</source>
        <translation>fontconfig 略過了此檔案</translation>
    </message>
    <message>
        <source>在用</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>可变字体</source>
        <translation>可變字型</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>已停用</translation>
    </message>
    <message>
        <source>字体体检报告</source>
        <translation>字型體檢報告</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>匯出報告</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>文字檔 (*.txt)</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <extracomment>%1 is the path of the report file</extracomment>
        <translation>無法寫入 %1</translation>
    </message>
    <message>
        <source>体检结果</source>
        <translation>體檢結果</translation>
    </message>
    <message>
        <source>按问题分组的字体文件；选中一个文件后可停用它或打开其文件夹</source>
        <translation>按問題分組的字體檔案；選取一個檔案後可停用它或開啟其資料夾</translation>
    </message>
    <message>
        <source>检查进度</source>
        <translation>檢查進度</translation>
    </message>
</context>
<context>
    <name>quillary::GlyphInspector</name>
    <message>
        <source>字形检查 - %1</source>
        <translation>字符檢查 - %1</translation>
    </message>
    <message>
        <source>名称、字符或 U+0061</source>
        <translation>名稱、字元或 U+0061</translation>
    </message>
    <message>
        <source>搜索字形</source>
        <translation>搜尋字符</translation>
    </message>
    <message>
        <source>只显示无字符对应的字形</source>
        <translation>只顯示無字元對應的字符</translation>
    </message>
    <message>
        <source>字形列表</source>
        <translation>字符清單</translation>
    </message>
    <message>
        <source>字形轮廓</source>
        <translation>字符輪廓</translation>
    </message>
    <message>
        <source>字形数据</source>
        <translation>字符資料</translation>
    </message>
    <message>
        <source>无法读取此字体文件的字形。</source>
        <translation>無法讀取此字型檔的字符。</translation>
    </message>
    <message>
        <source>轴 %1</source>
        <translation>軸 %1</translation>
    </message>
    <message>
        <source>添加叠加…</source>
        <translation>新增疊加…</translation>
    </message>
    <message>
        <source>在此字形上叠加另一字体或此字体另一实例的同一字符（最多 %1 个）</source>
        <translation>在此字符上疊加另一字型或此字型另一實例的同一字元（最多 %1 個）</translation>
    </message>
    <message>
        <source>清除叠加</source>
        <translation>清除疊加</translation>
    </message>
    <message>
        <source>并排显示</source>
        <translation>並排顯示</translation>
    </message>
    <message>
        <source>复制字符</source>
        <translation>複製字元</translation>
    </message>
    <message>
        <source>复制字形名称</source>
        <translation>複製字符名稱</translation>
    </message>
    <message>
        <source>复制 SVG 路径</source>
        <translation>複製 SVG 路徑</translation>
    </message>
    <message>
        <source>%1（实例 %2）</source>
        <translation>%1（實例 %2）</translation>
    </message>
    <message>
        <source>添加叠加</source>
        <translation>新增疊加</translation>
    </message>
    <message>
        <source>字体或实例:</source>
        <translation>字型或實例:</translation>
    </message>
    <message>
        <source>无法读取“%1”的字形。</source>
        <translation>無法讀取「%1」的字符。</translation>
    </message>
    <message>
        <source>此字体只有位图，没有可显示的轮廓。</source>
        <translation>此字型只有點陣圖，沒有可顯示的輪廓。</translation>
    </message>
    <message>
        <source>此字形的数据已损坏，无法绘制。</source>
        <translation>此字符的資料已損壞，無法繪製。</translation>
    </message>
    <message>
        <source>无</source>
        <translation>無</translation>
    </message>
    <message>
        <source>字形 %1: %2</source>
        <translation>字符 %1: %2</translation>
    </message>
    <message>
        <source>字符: %1</source>
        <translation>字元: %1</translation>
    </message>
    <message>
        <source>特性: %1</source>
        <translation>特性: %1</translation>
    </message>
    <message>
        <source>进宽 %1 | 左侧边距 %2 | 右侧边距 %3</source>
        <translation>進寬 %1 | 左側邊距 %2 | 右側邊距 %3</translation>
    </message>
    <message>
        <source>边界框: 无</source>
        <translation>邊界框: 無</translation>
    </message>
    <message>
        <source>边界框: x %1 至 %2, y %3 至 %4</source>
        <translation>邊界框: x %1 至 %2, y %3 至 %4</translation>
    </message>
    <message>
        <source>每 em %1 单位 | 上升部 %2 | 下降部 %3 | x 高度 %4 | 大写高度 %5</source>
        <translation>每 em %1 單位 | 上升部 %2 | 下降部 %3 | x 高度 %4 | 大寫高度 %5</translation>
    </message>
    <message>
        <source>轮廓: %1 条, 点: %2 个</source>
        <translation>輪廓: %1 條, 點: %2 個</translation>
    </message>
    <message>
        <source>有轮廓远在 32 个 em 之外，未绘制。</source>
        <translation>有輪廓遠在 32 個 em 之外，未繪製。</translation>
    </message>
    <message>
        <source>字体未给此字形命名。</source>
        <translation>字型未給此字符命名。</translation>
    </message>
</context>
<context>
    <name>quillary::GlyphListModel</name>
    <message>
        <source>编号</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>字元</translation>
    </message>
    <message>
        <source>特性</source>
        <translation>特性</translation>
    </message>
    <message>
        <source>字形</source>
        <translation>字符</translation>
    </message>
</context>
<context>
    <name>quillary::GlyphView</name>
    <message>
        <source>基线</source>
        <translation>基線</translation>
    </message>
    <message>
        <source>x 高度</source>
        <translation>x 高度</translation>
    </message>
    <message>
        <source>大写高度</source>
        <translation>大寫高度</translation>
    </message>
    <message>
        <source>上升部</source>
        <translation>上升部</translation>
    </message>
    <message>
        <source>下降部</source>
        <translation>下降部</translation>
    </message>
    <message>
        <source>原点与进宽</source>
        <translation>原點與進寬</translation>
    </message>
    <message>
        <source>侧边距</source>
        <translation>側邊距</translation>
    </message>
    <message>
        <source>边界框</source>
        <translation>邊界框</translation>
    </message>
    <message>
        <source>曲线上的点</source>
        <translation>曲線上的點</translation>
    </message>
    <message>
        <source>控制点</source>
        <translation>控制點</translation>
    </message>
    <message>
        <source>%1（无此字形）</source>
        <translation>%1（無此字符）</translation>
    </message>
</context>
<context>
    <name>quillary::TypographyPanel</name>
    <message>
        <source>%1：%2</source>
        <extracomment>A variable font&apos;s axis and its current value, e.g. &quot;字重：400&quot;.</extracomment>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>此字体没有 OpenType 排版特性，也没有可变轴。</source>
        <translation>此字型沒有 OpenType 排版特性，也沒有可變軸。</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>恢復預設</translation>
    </message>
    <message>
        <source>命名实例</source>
        <extracomment>The styles a variable font names (Thin, Bold Condensed…), each a set of axis values.</extracomment>
        <translation>命名實例</translation>
    </message>
    <message>
        <source>OpenType 特性</source>
        <translation>OpenType 特性</translation>
    </message>
    <message>
        <source>勾选的特性用于预览</source>
        <translation>勾選的特性用於預覽</translation>
    </message>
</context>
<context>
    <name>quillary::WaterfallView</name>
    <message>
        <source>%1 磅：%2</source>
        <extracomment>One line of the waterfall as a screen reader says it: the size in points, the text.</extracomment>
        <translation>%1 點：%2</translation>
    </message>
</context>
</TS>
